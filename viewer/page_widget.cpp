#include "viewer/page_widget.h"

#include <QPainter>
#include <QPalette>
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
    : QWidget(parent), page_index(page_index_)
{
}

void SelectablePageWidget::make_sheet()
{
    // Made with the first pixels: a long document has thousands of page widgets, and a
    // child with its own style sheet on each would cost more than all the pages on screen.
    if (bg)
        return;
    setStyleSheet("background: transparent; margin: 12px;");
    bg = new QLabel(this);
    bg->setAlignment(Qt::AlignCenter);
    bg->setStyleSheet("background:white; border:1px solid #d1d5db;");
    bg->setGeometry(sheet_);
    bg->show();
}

void SelectablePageWidget::place(int width, int height)
{
    sheet_ = QRect(14, 14, width, height);
    if (bg)
        bg->setGeometry(sheet_);
    setFixedSize(width + 28, height + 28);
}

void SelectablePageWidget::paintEvent(QPaintEvent*)
{
    if (bg && has_pixels_)
        return;
    // a page without pixels yet: the same white sheet and border the image will stand on
    QPainter p(this);
    p.fillRect(sheet_, Qt::white);
    p.setPen(QColor("#d1d5db"));
    p.drawRect(sheet_.adjusted(0, 0, -1, -1));
}

void SelectablePageWidget::set_placeholder(int width, int height)
{
    place(width, height);
}

void SelectablePageWidget::set_page(const QImage& image, int width, int height,
                                    const std::vector<TextLine>& text_lines)
{
    clear_text_layer();
    place(width, height);
    make_sheet();
    bg->setPixmap(QPixmap::fromImage(image)); // our own copy: the caller's buffer may go
    has_pixels_ = true;

    QPalette selection_palette = palette();
    selection_palette.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xeb));
    selection_palette.setColor(QPalette::HighlightedText, Qt::white);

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
        // Qt's style sheets know no "::selection" rule: the selection takes its colours from
        // the palette, so give it the sheet's #2563eb and white there
        label->setPalette(selection_palette);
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
    if (bg)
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
    return qint64(sheet_.width()) * sheet_.height() * 4;
}
