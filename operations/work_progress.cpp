/*
 * Owns one progress dialog and feeds it the counts an operation reports, through update or the
 * function that callback returns.
 */
#include "operations/work_progress.h"

#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& label_format)
    : dialog_(std::make_unique<QProgressDialog>(parent)), format_(label_format)
{
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setCancelButton(nullptr);
    // Otherwise the dialog would reset and hide on reaching the maximum.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(400);
    dialog_->setMinimumWidth(360);
    // Equal ends show a busy bar until the first total arrives.
    dialog_->setRange(0, 0);
    dialog_->setValue(0);
}

WorkProgress::~WorkProgress() = default;

std::function<void(int, int)> WorkProgress::callback()
{
    // Holds a bare pointer to this object, so it must not be called after the object is destroyed.
    return [this](int done, int total) { update(done, total); };
}

void WorkProgress::update(int done, int total)
{
    if (dialog_->maximum() != total)
        dialog_->setMaximum(total);
    dialog_->setLabelText(format_.arg(done).arg(total));
    // a modal progress dialog processes events in setValue, which repaints it
    dialog_->setValue(done);
}
