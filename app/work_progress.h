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
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    void step(int done, int total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
    std::function<QString(int, int)> label_;
};
