// A modal progress dialog for long operations on the UI thread, so the blocked window
// never looks frozen. It appears only when the work lasts longer than a moment.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class QProgressDialog;

class WorkProgress {
public:
    // label(done, total) gives the text shown for each step.
    WorkProgress(QWidget* parent, const QString& title, std::function<QString(int done, int total)> label);
    // label_format has %1 for the count done and %2 for the total ("Pagina %1 di %2").
    WorkProgress(QWidget* parent, const QString& title, const QString& label_format);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    void step(int done, int total);
    // The callback to hand to an operation: progress(done, total).
    std::function<void(int, int)> callback();

private:
    std::unique_ptr<QProgressDialog> dialog_;
    std::function<QString(int, int)> label_;
};
