#include "viewer/page_widget.h"

#include <QPixmap>
#include <algorithm>

namespace {
const char* const label_sheet =
    "QLabel { background: transparent; color: rgba(0,0,0,0); padding:0px; margin:0px; } "
    "QLabel::selection { background:#2563eb; color:white; }";
}

QRect text_label_geometry(double x0, double y0, double x1, double y1)
{
    const int x = static_cast<int>(14 + x0);
    const int y = static_cast<int>(14 + y0);
    const int w = std::max(30, static_cast<int>(x1 - x0 + 12));
    const int h = std::max(14, static_cast<int>(y1 - y0 + 6));
    return QRect(x, y, w, h);
}

SelectablePageWidget::SelectablePageWidget(int page_index_, QWidget* parent)
    : QWidget(parent), page_index(page_index_), bg(new QLabel(this))
{
    setStyleSheet("background: transparent; margin: 12px;");
    bg->setAlignment(Qt::AlignCenter);
    bg->setStyleSheet("background:white; border:1px solid #d1d5db;");
}

void SelectablePageWidget::place(int width, int height)
{
    bg->setGeometry(14, 14, width, height);
    setFixedSize(width + 28, height + 28);
}

void SelectablePageWidget::set_placeholder(int width, int height)
{
    place(width, height);
}

void SelectablePageWidget::set_page(const QImage& image, int width, int height,
                                    const std::vector<TextLine>& text_lines)
{
    clear_text_layer();
    bg->setPixmap(QPixmap::fromImage(image)); // our own copy: the caller's buffer may go
    place(width, height);
    has_pixels_ = true;

    QStringList texts;
    for (const TextLine& line : text_lines) {
        const QString t = line.text.trimmed();
        if (t.isEmpty())
            continue;
        texts << t;
    }
    full_text = texts.join('\n');

    for (const TextLine& line : text_lines) {
        const QString t = line.text.trimmed();
        if (t.isEmpty())
            continue;
        auto* label = new QLabel(t, this);
        label->setStyleSheet(label_sheet);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        label->setCursor(Qt::IBeamCursor);
        label->setGeometry(text_label_geometry(line.x0, line.y0, line.x1, line.y1));
        label->show();
        text_labels.append(label);
    }
}

void SelectablePageWidget::release_pixels()
{
    clear_text_layer();
    bg->clear();
    has_pixels_ = false;
}

void SelectablePageWidget::clear_text_layer()
{
    for (QLabel* label : text_labels)
        label->deleteLater();
    text_labels.clear();
}

qint64 SelectablePageWidget::pixel_bytes() const
{
    if (!has_pixels_)
        return 0;
    // a pixmap holds 4 bytes a pixel on every platform we target
    return qint64(bg->width()) * bg->height() * 4;
}
