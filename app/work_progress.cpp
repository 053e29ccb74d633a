/*
 * Keeps a window-modal progress dialog up to date while a long operation occupies the UI thread.
 * The operation receives the function from callback(), and its calls end in step(), which sets
 * range, text and value and then lets the dialog repaint. The dialog lives as long as the
 * WorkProgress object.
 */
#include "app/work_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget* parent, const QString& title, std::function<QString(int, int)> label)
    : dialog_(std::make_unique<QProgressDialog>(parent)), label_(std::move(label))
{
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setCancelButton(nullptr); // the work cannot stop half-way
    // Without these two settings Qt would reset and hide the dialog on reaching the maximum, even
    // if more work follows.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(400);
    dialog_->setMinimumWidth(360);
}

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& label_format)
    : WorkProgress(parent, title, [label_format](int done, int total) { return label_format.arg(done).arg(total); })
{
}

// Defined here because unique_ptr needs the complete QProgressDialog type to delete it, and the
// header only declares it.
WorkProgress::~WorkProgress() = default;

std::function<void(int, int)> WorkProgress::callback()
{
    // Captures this, so the function must not be called after the WorkProgress is gone.
    return [this](int done, int total) { step(done, total); };
}

void WorkProgress::step(int done, int total)
{
    dialog_->setMaximum(total);
    // Set before the value, because setValue on a modal dialog may process events and paint.
    dialog_->setLabelText(label_(done, total));
    dialog_->setValue(done);
    // the label of the last step must be drawn before the long call that follows
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
