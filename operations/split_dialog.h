// Options of the split tool: the page range and whether each page becomes its own file.
#pragma once

#include <QDialog>

class QSpinBox;
class QCheckBox;

class SplitDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitDialog(int max_page, QWidget* parent = nullptr);

    QSpinBox* start = nullptr;
    QSpinBox* end = nullptr;
    QCheckBox* single_pages = nullptr;
};
