// The modal progress window of a long document operation (pages to images, images to PDF,
// printing): a count such as "Pagina 12 di 300", so the blocked window never looks frozen.
// It appears only when the work lasts beyond a moment and has no cancel button: the
// operations run to completion. User-interface thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class WorkProgress {
public:
    // label_format has %1 for the count done and %2 for the total.
    WorkProgress(QWidget* parent, const QString& title, const QString& label_format);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The callback to hand to an operation: progress(done, total).
    std::function<void(int, int)> callback();
    void update(int done, int total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QString format_;
};
