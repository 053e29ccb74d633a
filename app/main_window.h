// The application's one window: bars, page list, viewer, tool panel and menus, and the
// operations its buttons start. Each tool's operation is thin glue (require a document, run
// the dialog through the prompts, call the tool's core, hand the result to the working copy)
// and lives in app/actions/.
#pragma once

#include "app/working_copy.h"
#include "viewer/viewer_host.h"

#include <QMainWindow>

class PDFViewer;
class QListWidget;
class QLabel;
class QPushButton;
class QFrame;
class QScrollArea;

inline const QString APP_NAME = QStringLiteral("Tarvelo Folivex 4.0");
inline const QString WINDOW_TITLE = QStringLiteral("Tarvelo Folivex 4.0 Professional");
inline const QString ORGANIZATION_NAME = QStringLiteral("Tarvelo srl");
inline const QString APP_USER_MODEL_ID = QStringLiteral("Tarvelo.Folivex.4.0");

class MainWindow : public QMainWindow, public ViewerHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    WorkingCopy work;

    PDFViewer* viewer = nullptr;
    QListWidget* thumbs = nullptr;
    QLabel* status = nullptr;
    QPushButton* zoom_label = nullptr;
    QFrame* tools = nullptr;
    QScrollArea* tools_scroll = nullptr;
    QPushButton* modify_menu_button = nullptr;
    QFrame* modify_submenu = nullptr;

    // Working copy.
    bool require_pdf();
    QString temp_pdf(const QString& suffix) const { return work.temp_pdf(suffix); }
    void set_modified(const QString& path);
    // A whole-document tool's output becomes the document.
    void set_document(const QString& path);
    void refresh();
    void build_thumbs();
    void sync_thumb_to_page(int row) override;
    void goto_thumb(int row);
    void open_pdf();
    void save_pdf();
    void save_as_pdf();
    void reset_original();
    int current_page_index_for_actions();

    // Shell.
    void toggle_modify_menu();
    void show_text_file(const QString& title, const QString& path);
    void show_about();

    // Zoom.
    void update_zoom_label() override;
    void reset_zoom_100();
    void zoom_by_percent(int delta);
    void fit_width();

    // Tools.
    void images_to_pdf();
    void pdf_to_images();
    void convert_pdf_to_office(const QString& target);
    void merge_pdf();
    void split_pdf();
    void compress_pdf();
    void rotate_pages();
    void watermark_pdf();
    void stamp_pdf();
    void sign_pdf();
    void protect_pdf();
    void search_text();
    void print_pdf();

private:
    void _build_ui();
    void _build_menu();
    void fit_tools_panel();
};
