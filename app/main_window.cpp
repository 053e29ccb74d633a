/*
 * Builds the main window and its menus, and shows the help texts. The constructor loads the
 * compiled resources, then lays out a top bar, a quick bar, a body with page list, viewer and tool
 * panel, and a bottom bar. Buttons and menu entries call the window's own action methods through
 * small lambdas. The tool panel sits in a scroll area that does not size it, so whatever changes
 * its content, such as the folding submenu or the style sheet, must be followed by a new
 * measurement.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "engine/engine_error.h"
#include "viewer/pdf_viewer.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Must run before _build_ui, which reads the style sheet from these resources. It stays a function
// at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void load_window_resources()
{
    // the style sheet is compiled into the core library, which a static link may drop
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    load_window_resources();
    const QString icon = app_resource_path("assets/tarvelo_folivex.ico");
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    setWindowTitle(WINDOW_TITLE);
    resize(1500, 930);
    _build_ui();
    _build_menu();
}

// Qt deletes child widgets in the QWidget destructor, after this body, when the MainWindow part no
// longer exists. Clearing the pointer keeps the viewer from calling into it during that time.
MainWindow::~MainWindow()
{
    // the viewer holds widgets that point back here; take it down first
    if (viewer)
        viewer->set_main_window(nullptr);
}

// Creates every widget in the order it appears on screen. Those needed later are kept in members;
// the others are locals owned by their Qt parent, so none is deleted by hand.
void MainWindow::_build_ui()
{
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // top bar
    auto* topbar = new QFrame(central);
    // Style sheet rules can select a widget by its object name, as in #topbar, so a rename here
    // must be matched in style.qss.
    topbar->setObjectName("topbar");
    auto* top = new QHBoxLayout(topbar);
    top->setContentsMargins(18, 10, 18, 10);
    auto* logo = new QLabel(topbar);
    const QString logo_path = app_resource_path("assets/tarvelo_folivex.png");
    if (QFileInfo::exists(logo_path)) {
        const QPixmap pm(logo_path);
        // The file can exist and still not decode; the label then stays empty. A 200 x 100 logo
        // would become 42 x 21, as the ratio is kept.
        if (!pm.isNull())
            logo->setPixmap(pm.scaled(42, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    top->addWidget(logo);
    auto* title = new QLabel("<b>" + APP_NAME + "</b>", topbar);
    title->setStyleSheet("color:white; font-size:19px; letter-spacing:.2px;");
    top->addWidget(title);
    top->addStretch();
    top->addSpacing(12);
    auto* zoom_out = new QPushButton(QString::fromUtf8("\u2212"), topbar);
    zoom_out->setObjectName("zoomBtn");
    zoom_out->setToolTip("Zoom -");
    connect(zoom_out, &QPushButton::clicked, this, [this] { zoom_by_percent(-10); });
    zoom_label = new QPushButton("100%", topbar);
    zoom_label->setObjectName("zoomLabel");
    zoom_label->setToolTip("Torna allo zoom 100%");
    zoom_label->setMinimumWidth(64);
    zoom_label->setCursor(Qt::PointingHandCursor);
    connect(zoom_label, &QPushButton::clicked, this, [this] { reset_zoom_100(); });
    auto* zoom_in = new QPushButton("+", topbar);
    zoom_in->setObjectName("zoomBtn");
    zoom_in->setToolTip("Zoom +");
    connect(zoom_in, &QPushButton::clicked, this, [this] { zoom_by_percent(10); });
    auto* fit = new QPushButton(QString::fromUtf8("⛶ Adatta"), topbar);
    fit->setObjectName("fitTop");
    fit->setToolTip("Adatta automaticamente il documento alla grandezza massima visibile");
    connect(fit, &QPushButton::clicked, this, [this] { fit_width(); });
    top->addWidget(zoom_out);
    top->addWidget(zoom_label);
    top->addWidget(zoom_in);
    top->addWidget(fit);
    status = new QLabel("Nessun PDF aperto", topbar);
    status->setStyleSheet("color:#e5e7eb; padding-left:8px;");
    top->addWidget(status);
    root->addWidget(topbar);

    // quick bar
    auto* quick = new QFrame(central);
    quick->setObjectName("quickBar");
    auto* ql = new QHBoxLayout(quick);
    ql->setContentsMargins(14, 7, 14, 7);
    ql->setSpacing(8);
    // Makes one quick bar button: "save_as" looks for assets/toolbar/save_as.svg, and a missing
    // file leaves a button with text only. The window is the context of the connection, so the
    // connection ends with the window.
    auto quick_btn = [&](const QString& text, const QString& icon_name, auto op) {
        auto* b = new QToolButton(quick);
        b->setObjectName("quickButton");
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(22, 22));
        const QString path = app_resource_path("assets/toolbar/" + icon_name + ".svg");
        if (QFileInfo::exists(path))
            b->setIcon(QIcon(path));
        b->setMinimumHeight(42);
        b->setCursor(Qt::PointingHandCursor);
        QFont f("Segoe UI", 10);
        f.setWeight(QFont::DemiBold);
        b->setFont(f);
        connect(b, &QToolButton::clicked, this, op);
        ql->addWidget(b);
        return b;
    };
    quick_btn("Apri", "open", [this] { open_pdf(); });
    quick_btn("Salva", "save", [this] { save_pdf(); });
    quick_btn("Salva con nome", "save_as", [this] { save_as_pdf(); });
    quick_btn("Stampa", "print", [this] { print_pdf(); });
    ql->addStretch();
    root->addWidget(quick);

    // body
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* pages_panel = new QFrame(central);
    pages_panel->setObjectName("pagesPanel");
    pages_panel->setFixedWidth(190);
    auto* pl = new QVBoxLayout(pages_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    auto* pages_title = new QLabel("Pagine", pages_panel);
    pages_title->setObjectName("pagesTitle");
    pages_title->setContentsMargins(16, 10, 8, 10);
    pl->addWidget(pages_title);
    thumbs = new QListWidget(pages_panel);
    thumbs->setObjectName("thumbs");
    thumbs->setUniformItemSizes(true); // every row is 120 x 34: no measuring of thousands of rows
    // The viewer is created further down. The list has no rows while the window is built, so no
    // row change can arrive before then.
    connect(thumbs, &QListWidget::currentRowChanged, this, [this](int row) { goto_thumb(row); });
    pl->addWidget(thumbs, 1);
    body->addWidget(pages_panel);

    viewer = new PDFViewer(central);
    // The back pointer that the destructor clears.
    viewer->set_main_window(this);
    body->addWidget(viewer, 1);

    // Created without a parent; the scroll area takes ownership in setWidget below.
    tools = new QFrame();
    tools->setObjectName("tools");
    auto* tl = new QVBoxLayout(tools);
    tl->setContentsMargins(14, 14, 14, 14);
    tl->setSpacing(8);
    auto* tools_title = new QLabel("Strumenti", tools);
    tools_title->setObjectName("toolsTitle");
    tl->addWidget(tools_title);
    auto* tools_subtitle = new QLabel("Operazioni sul documento", tools);
    tools_subtitle->setObjectName("toolsSubtitle");
    tl->addWidget(tools_subtitle);
    tl->addSpacing(16);
    // Returns the button because the "Modifica" one is kept in a member: toggle_modify_menu
    // rewrites its text.
    auto btn = [&](const QString& text, auto op) {
        auto* b = new QPushButton(text, tools);
        b->setMinimumHeight(38);
        connect(b, &QPushButton::clicked, this, op);
        tl->addWidget(b);
        return b;
    };
    btn(QString::fromUtf8("↩ Reset originale"), [this] { reset_original(); });
    modify_menu_button = btn(QString::fromUtf8("🛠 Modifica  ▸"), [this] { toggle_modify_menu(); });

    modify_submenu = new QFrame(tools);
    modify_submenu->setObjectName("modifySubmenu");
    auto* ml = new QVBoxLayout(modify_submenu);
    ml->setContentsMargins(10, 6, 0, 6);
    ml->setSpacing(5);
    auto modify_btn = [&](const QString& text, auto op) {
        auto* b = new QPushButton(text, modify_submenu);
        b->setObjectName("modifySubButton");
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, op);
        ml->addWidget(b);
    };
    modify_btn(QString::fromUtf8("🖼 Immagini → PDF"), [this] { images_to_pdf(); });
    modify_btn(QString::fromUtf8("📷 PDF → Immagini"), [this] { pdf_to_images(); });
    // The words passed here and in the next two lines are the keys that convert_pdf_to_office
    // looks up; an unknown one ends in its "not supported" warning.
    modify_btn(QString::fromUtf8("📝 PDF → Word"), [this] { convert_pdf_to_office("word"); });
    modify_btn(QString::fromUtf8("📊 PDF → Excel"), [this] { convert_pdf_to_office("excel"); });
    modify_btn(QString::fromUtf8("📽 PDF → PowerPoint"), [this] { convert_pdf_to_office("powerpoint"); });
    // Hidden before the panel is first measured: a layout leaves hidden widgets out of its size
    // hint, so no gap is kept for the closed submenu.
    modify_submenu->hide();
    tl->addWidget(modify_submenu);
    tl->addSpacing(8);

    btn(QString::fromUtf8("➕ Unisci PDF"), [this] { merge_pdf(); });
    btn(QString::fromUtf8("✂ Dividi / Estrai"), [this] { split_pdf(); });
    btn(QString::fromUtf8("🗜 Comprimi"), [this] { compress_pdf(); });
    btn(QString::fromUtf8("🔄 Ruota pagine"), [this] { rotate_pages(); });
    btn(QString::fromUtf8("💧 Filigrana"), [this] { watermark_pdf(); });
    btn(QString::fromUtf8("🔖 Timbro"), [this] { stamp_pdf(); });
    btn(QString::fromUtf8("✍ Firma grafica"), [this] { sign_pdf(); });
    btn(QString::fromUtf8("🔒 Proteggi password"), [this] { protect_pdf(); });
    btn(QString::fromUtf8("🔍 Cerca testo"), [this] { search_text(); });
    tl->addStretch();

    tools->setFixedWidth(270);
    tools->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tools->resize(tools->sizeHint());
    tools->setMinimumSize(270, tools->sizeHint().height());

    tools_scroll = new QScrollArea(central);
    tools_scroll->setObjectName("toolsScroll");
    // 16 pixels wider than the 270 of the panel, which leaves room for the vertical scroll bar
    // that is always shown.
    tools_scroll->setFixedWidth(286);
    // With true, the scroll area would set the panel's size itself and work against
    // fit_tools_panel.
    tools_scroll->setWidgetResizable(false);
    tools_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tools_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tools_scroll->setFrameShape(QFrame::NoFrame);
    tools_scroll->setWidget(tools);
    body->addWidget(tools_scroll, 0);
    root->addLayout(body, 1);

    // bottom bar
    auto* bottom = new QFrame(central);
    bottom->setObjectName("bottomBar");
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(16, 7, 16, 7);
    bl->addWidget(new QLabel("Tarvelo Folivex 4.0", bottom));
    bl->addSpacing(24);
    auto* ready = new QLabel(QString::fromUtf8("●  Pronto"), bottom);
    ready->setObjectName("bottomReady");
    bl->addWidget(ready);
    bl->addStretch();
    bl->addWidget(new QLabel(QString::fromUtf8("Tarvelo Professional  •  Documento pronto"), bottom));
    root->addWidget(bottom);

    setCentralWidget(central);

    // If the resource cannot be opened, the window keeps Qt's default look and still works.
    QFile qss(":/style.qss");
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));
    // the style sheet changes the buttons' sizes: measure the panel again with it
    fit_tools_panel();
}

// Adds the File and Aiuto menus on top of the same methods the buttons use. The text files are
// looked up and read at each click, not while the menu is built.
void MainWindow::_build_menu()
{
    QMenu* file = menuBar()->addMenu("File");
    connect(file->addAction("Apri PDF"), &QAction::triggered, this, [this] { open_pdf(); });
    connect(file->addAction("Salva con nome"), &QAction::triggered, this, [this] { save_as_pdf(); });
    QMenu* help = menuBar()->addMenu("Aiuto");
    connect(help->addAction("Note di rilascio"), &QAction::triggered, this, [this] {
        show_text_file("Note di rilascio", app_resource_path("NOTE_DI_RILASCIO.txt"));
    });
    connect(help->addAction("Licenza d'uso"), &QAction::triggered, this, [this] {
        show_text_file("Licenza d'uso", app_resource_path("LICENZA_D_USO.txt"));
    });
    help->addSeparator();
    connect(help->addAction("Informazioni su Tarvelo Folivex"), &QAction::triggered, this,
            [this] { show_about(); });
}

// Opens or folds the submenu, turns the arrow on its button to match and measures the panel again,
// as its height has changed.
void MainWindow::toggle_modify_menu()
{
    // isVisibleTo asks whether the submenu would show if the panel did. isVisible would be false
    // whenever the window itself is hidden, and the toggle would then open a submenu that is
    // already open.
    const bool show = !modify_submenu->isVisibleTo(tools);
    modify_submenu->setVisible(show);
    modify_menu_button->setText(QString::fromUtf8(show ? "🛠 Modifica  ▾" : "🛠 Modifica  ▸"));
    fit_tools_panel();
}

// Gives the panel exactly the height its content asks for at a fixed width of 270. Call it after
// each change to what the panel shows, or the lowest buttons may be out of reach of the scroll
// bar.
void MainWindow::fit_tools_panel()
{
    // the scroll area does not resize its widget: the panel's own size sets the scroll range
    tools->layout()->invalidate();
    // Recomputes the layout now instead of at the next event, so the size hint read below is not
    // the one from before the change.
    tools->layout()->activate();
    const int h = tools->sizeHint().height();
    // The minimum has to change before the resize. When folding the submenu takes the height from
    // 780 to 600, a minimum still at 780 would stop the resize there.
    tools->setMinimumSize(270, h);
    tools->resize(270, h);
}

// Shows a text file read-only in a modal dialog. The dialog is a local and owns its layout and
// widgets, so all of them go when the method returns.
void MainWindow::show_text_file(const QString& title, const QString& path)
{
    QDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.resize(720, 560);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextEdit(&dialog);
    text->setReadOnly(true);
    QFile f(path);
    // A missing file and one that cannot be opened end the same way: the dialog still appears,
    // with the path in place of the text.
    if (QFileInfo::exists(path) && f.open(QIODevice::ReadOnly)) {
        // Decodes as UTF-8 whatever the system's own encoding is, and drops a byte order mark at
        // the start.
        QStringDecoder decode(QStringDecoder::Utf8);
        text->setPlainText(decode(f.readAll()));
    } else {
        text->setPlainText("File non trovato: " + path);
    }
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role, so the box emits rejected, not accepted. Without this
    // connection the button would do nothing.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Runs the dialog through the same prompts object as the tools do, and returns once it is
    // closed.
    prompts().exec_dialog(dialog);
}

void MainWindow::show_about()
{
    prompts().information(this, "Informazioni su Tarvelo Folivex",
                          QString::fromUtf8("Tarvelo Folivex 4\n\n"
                                            "Gestisci, modifica e proteggi i tuoi PDF.\n\n"
                                            "© Tarvelo srl — uso soggetto alla licenza d’uso."));
}
