// "Firma grafica": the kind of signature, its image or text, the page and the starting
// width and place. The caller reads the fields after acceptance.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

class SignatureDialog : public QDialog {
    Q_OBJECT
public:
    SignatureDialog(int max_page, QWidget* parent = nullptr, int default_page = 1);

    QComboBox* mode = nullptr;
    QLineEdit* file = nullptr;
    QLineEdit* text = nullptr;
    QSpinBox* page = nullptr;
    QSpinBox* width = nullptr;
    QSpinBox* font_size = nullptr;
    QSpinBox* x = nullptr;
    QSpinBox* y = nullptr;

    // "Scegli firma": a chosen file replaces the path; cancelling keeps it.
    void pick();
};
