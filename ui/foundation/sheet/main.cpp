// talvora-ui-sheet: pictures of the program's look, for a person to check by eye.
//
//   talvora-ui-sheet icons OUT.png     every drawn icon at 48, 24 and 18 pixels and disabled, in
//                                      the light, dark and navy themes
//   talvora-ui-sheet widgets OUT.png   the themed widgets of the foundation (top bar, context
//                                      toolbar, label roles, fields, buttons, progress bars,
//                                      tabs, table, rich tooltip, command palette) in each theme
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise, with the settings
// store in a temporary folder, so the user's settings are neither read nor written.
#include "ui/foundation/command_palette.h"
#include "ui/foundation/context_toolbar.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/richtip.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The panels stand from top to bottom in this order. Both sheet functions make the image three
// panels high with a literal 3, so a kind added here needs that factor raised as well, or its
// panel falls outside the image.
const theme::Kind kKinds[] = {theme::Kind::Light, theme::Kind::Dark, theme::Kind::Navy};

// An id past the end of icons::names() gets the fixed text SeamLinks instead of reading outside
// the list. The id must not be negative, as the lower end is not tested.
QString iconName(int id)
{
    return id < icons::names().size() ? icons::names()[id] : QStringLiteral("SeamLinks");
}

QImage iconSheet()
{
    constexpr int columns = 11;
    constexpr int cellW = 120;
    constexpr int cellH = 96;
    constexpr int header = 34;
    // Rounds up so that a partly filled last row gets its space: 11 icons give 21 / 11 = 1 row, 12
    // give 22 / 11 = 2.
    const int rows = (icons::kIconCount + columns - 1) / columns;
    const int panelH = header + rows * cellH;
    // A new QImage has undefined pixels. Nothing clears them here, because the panel-wide fillRect
    // calls of the three themes together cover the whole image.
    QImage sheet(columns * cellW, panelH * 3, QImage::Format_ARGB32);
    QPainter p(&sheet);
    int top = 0;
    for (theme::Kind kind : kKinds) {
        // The switch comes first, so that the palette read below and the icons made in the loop
        // belong to the panel's own theme.
        theme::setTheme(kind);
        const theme::Palette& pal = theme::palette();
        p.fillRect(QRect(0, top, sheet.width(), panelH), pal[theme::PanelBg]);
        p.setPen(pal[theme::StrongText]);
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(10, top, sheet.width(), header), Qt::AlignVCenter,
                   theme::displayName(kind));
        p.setFont(QApplication::font());
        for (int id = 0; id < icons::kIconCount; ++id) {
            const QIcon icon = icons::make(static_cast<icons::Id>(id));
            // Column from the remainder, row from the quotient: id 13 lands in column 2 of row 1,
            // at x = 240 and y = top + 34 + 96.
            const int x = (id % columns) * cellW;
            const int y = top + header + (id / columns) * cellH;
            p.fillRect(QRect(x + 4, y + 2, cellW - 8, cellH - 6), pal[theme::RaisedBg]);
            // The three sizes stand side by side at offsets 12 to 60, 66 to 90 and 94 to 112,
            // inside a tile that spans 4 to 116. The disabled one goes under the 24-pixel icon and
            // ends at y + 56, just above the caption at y + 58.
            icon.paint(&p, QRect(x + 12, y + 6, 48, 48));
            icon.paint(&p, QRect(x + 66, y + 6, 24, 24));
            icon.paint(&p, QRect(x + 94, y + 9, 18, 18));
            icon.paint(&p, QRect(x + 66, y + 32, 24, 24), Qt::AlignCenter, QIcon::Disabled);
            p.setPen(pal[theme::MutedText]);
            p.drawText(QRect(x + 4, y + 58, cellW - 8, 30), Qt::AlignCenter,
                       QStringLiteral("%1 %2").arg(id).arg(iconName(id)));
        }
        top += panelH;
    }
    return sheet;
}

QLabel* roleLabel(const char* role, const QString& text)
{
    // The role is set before the label is first shown, so the style sheet's role rules match when
    // Qt polishes it. The label has no parent yet; the layout it is added to hands it to its
    // widget.
    auto* l = new QLabel(text);
    l->setProperty("role", QString::fromLatin1(role));
    return l;
}

// One screen's worth of themed widgets.
class Sample : public QWidget
{
  public:
    // Stacks the top bar, the context toolbar and a two-column body in one margin-free column. The
    // bar and the body's widgets are made without a parent and become children of the sample once
    // their layout is part of this column.
    Sample()
    {
        setObjectName(QStringLiteral("Sample"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(topBar());

        toolbar = new ContextToolbar(this);
        QList<QAction*> list;
        for (icons::Id id : {icons::Id::AutoNest, icons::Id::Rotate, icons::Id::Mirror,
                             icons::Id::PushLeft, icons::Id::PushDown, icons::Id::Magnet,
                             icons::Id::Remove, icons::Id::Widths, icons::Id::Queue}) {
            // The vector keeps ownership and the list carries bare pointers. widgetSheet picks
            // entries of the vector by position (0 to 2 are AutoNest, Rotate and Mirror, 6 is
            // Remove), so the order of the ids above matters.
            actions.push_back(std::make_unique<QAction>(icons::make(id), iconName(int(id))));
            list << actions.back().get();
            // The null goes into the list alone: PushLeft is entry 4 there but stays entry 3 of
            // the vector.
            if (id == icons::Id::Mirror)
                list << nullptr;
        }
        actions.push_back(std::make_unique<QAction>(QStringLiteral("Só texto")));
        list << actions.back().get();
        toolbar->setActions(QStringLiteral("Encaixe 1"), list);
        column->addWidget(toolbar);

        auto* body = new QHBoxLayout;
        body->setContentsMargins(14, 8, 14, 14);
        body->setSpacing(18);
        body->addLayout(leftColumn(), 1);
        body->addLayout(rightColumn(), 1);
        column->addLayout(body, 1);
    }

    ContextToolbar* toolbar;
    // Being a member, the vector is destroyed before QWidget's destructor deletes the toolbar; a
    // QAction takes itself off the widgets it was added to as it goes.
    std::vector<std::unique_ptr<QAction>> actions;

  private:
    QWidget* topBar()
    {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("TopBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 8, 0);
        row->setSpacing(0);
        auto* name = new QLabel(QStringLiteral("Talvora"));
        name->setObjectName(QStringLiteral("AppName"));
        row->addWidget(name);
        for (const char* mode : {"Encaixe", "Modelagem", "Ficha técnica"}) {
            auto* b = new QToolButton;
            b->setObjectName(QStringLiteral("ModeButton"));
            b->setText(QString::fromUtf8(mode));
            b->setCheckable(true);
            b->setChecked(qstrcmp(mode, "Encaixe") == 0);
            row->addWidget(b);
        }
        auto* sep = new QFrame;
        sep->setObjectName(QStringLiteral("TopSep"));
        row->addWidget(sep);
        auto* palette = new QToolButton;
        palette->setObjectName(QStringLiteral("PaletteButton"));
        palette->setText(QStringLiteral("Buscar comando…   Ctrl+K"));
        row->addWidget(palette);
        row->addStretch(1);
        for (icons::Id id : {icons::Id::New, icons::Id::Open, icons::Id::Save, icons::Id::Undo,
                             icons::Id::Redo, icons::Id::Print}) {
            auto* b = new QToolButton;
            b->setObjectName(QStringLiteral("TopButton"));
            b->setIcon(icons::make(id));
            b->setIconSize(QSize(20, 20));
            row->addWidget(b);
        }
        return bar;
    }

    QVBoxLayout* leftColumn()
    {
        auto* col = new QVBoxLayout;
        col->setSpacing(6);
        col->addWidget(roleLabel("section", QStringLiteral("TECIDO")));
        auto* grid = new QHBoxLayout;
        grid->addWidget(roleLabel("value", QStringLiteral("Largura 1.500,0 mm")));
        auto* spin = new units::LengthSpin;
        spin->setRange(0, 5000);
        spin->setValue(1500);
        grid->addWidget(spin);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("Algodão"), QStringLiteral("Jeans")});
        grid->addWidget(combo);
        col->addLayout(grid);
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(QStringLiteral("Nome do encaixe"));
        col->addWidget(edit);
        auto* roles = new QHBoxLayout;
        // The labels show the names of their own roles. With section and value used above, eight
        // roles are on the picture.
        for (const char* role : {"hint", "note", "ok", "alert", "error", "warn"})
            roles->addWidget(roleLabel(role, QString::fromLatin1(role)));
        col->addLayout(roles);
        auto* buttons = new QHBoxLayout;
        auto* primary = new QPushButton(QStringLiteral("Encaixar"));
        primary->setObjectName(QStringLiteral("PrimaryButton"));
        auto* off = new QPushButton(QStringLiteral("Encaixar"));
        off->setObjectName(QStringLiteral("PrimaryButton"));
        off->setEnabled(false);
        auto* stop = new QPushButton(QStringLiteral("Parar"));
        stop->setObjectName(QStringLiteral("StopButton"));
        buttons->addWidget(primary);
        buttons->addWidget(off);
        buttons->addWidget(stop);
        buttons->addWidget(new QPushButton(QStringLiteral("Comum")));
        col->addLayout(buttons);
        auto* plain = new QProgressBar;
        plain->setValue(40);
        col->addWidget(plain);
        auto* nest = new QProgressBar;
        nest->setObjectName(QStringLiteral("nestBar"));
        nest->setValue(65);
        nest->setMinimumHeight(24);
        col->addWidget(nest);
        // Qt makes the first tab added to an empty bar the current one, so both tab bars show a
        // selected tab beside unselected ones.
        auto* fabrics = new QTabBar;
        fabrics->setObjectName(QStringLiteral("tecidos"));
        fabrics->addTab(QStringLiteral("Tecido 1"));
        fabrics->addTab(QStringLiteral("Forro"));
        col->addWidget(fabrics);
        auto* sections = new QTabBar;
        sections->setObjectName(QStringLiteral("secoesModelagem"));
        sections->addTab(QStringLiteral("Desenho"));
        sections->addTab(QStringLiteral("Peças"));
        sections->addTab(QStringLiteral("Graduação"));
        col->addWidget(sections);
        col->addStretch(1);
        return col;
    }

    QVBoxLayout* rightColumn()
    {
        auto* col = new QVBoxLayout;
        auto* table = new QTableWidget(4, 3);
        table->setHorizontalHeaderLabels(
            {QStringLiteral("Peça"), QStringLiteral("Tamanho"), QStringLiteral("Qtd.")});
        const char* rows[4][3] = {
            {"Frente", "M", "2"}, {"Costas", "M", "1"}, {"Manga", "G", "2"}, {"Gola", "P", "1"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
        table->setAlternatingRowColors(true);
        table->selectRow(1);
        table->setFixedHeight(150);
        col->addWidget(table);
        auto* coord = new QFrame;
        coord->setObjectName(QStringLiteral("CoordBox"));
        auto* coordRow = new QHBoxLayout(coord);
        coordRow->addWidget(new QLabel(QStringLiteral("X 12,50 cm   Y 4,00 cm")));
        col->addWidget(coord);
        auto* unit = new QLabel(QStringLiteral("Unidade: cm"));
        unit->setObjectName(QStringLiteral("UnitLabel"));
        col->addWidget(unit);
        col->addStretch(1);
        return col;
    }
};

// Keeps one sample, one palette and one tip card for the three panels, so the picture also shows
// whether live widgets follow a theme switch. The card and the palette are windows of their own
// and do not appear in a grab of the sample, so they are grabbed apart and drawn over it.
QImage widgetSheet()
{
    constexpr QSize size(1100, 600);
    QImage sheet(size.width(), size.height() * 3, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    Sample sample;
    sample.resize(size);
    sample.show();
    // Declared after the sample it is given, so it is destroyed first. In the other order the
    // sample's destructor could delete a child that lives on the stack.
    CommandPalette palette(&sample);
    richtip::Popup card;
    int top = 0;
    for (theme::Kind kind : kKinds) {
        theme::setTheme(kind);
        QApplication::processEvents();
        p.drawImage(0, top, sample.grab().toImage());

        // Filled anew for each theme, since the icon is made under the theme then in force.
        richtip::TipParts tip;
        tip.title = QStringLiteral("Encaixe automático");
        tip.shortcut = QStringLiteral("Ctrl+E");
        tip.body = QStringLiteral("Arranja as peças no tecido para o menor comprimento.");
        tip.icon = icons::make(icons::Id::AutoNest);
        richtip::showTip(&card, sample.toolbar, tip);
        QApplication::processEvents();
        p.drawImage(30, top + 440, card.grab().toImage());
        card.hide();

        palette.popup({sample.actions[0].get(), sample.actions[1].get(), sample.actions[2].get(),
                       sample.actions[6].get()});
        // Resized after popup, so that this is the size grabbed: drawn at 640, 330 the palette
        // ends at 1060, 550, inside the 1100 by 600 panel.
        palette.resize(420, 220);
        QApplication::processEvents();
        p.drawImage(640, top + 330, palette.grab().toImage());
        palette.hide();
        top += size.height();
    }
    return sheet;
}

int usage()
{
    std::fprintf(stderr, "uso: talvora-ui-sheet icons|widgets SAIDA.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const QByteArray what = argv[1];
    if (what != "icons" && what != "widgets")
        return usage();
    // Declared before the application, so the folder outlives it. The environment must be ready
    // before QApplication is built, because its constructor picks the platform plugin.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before the sheets make their widgets, because a widget takes the default locale when it
    // is created; numbers then get a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    theme::init(&app);
    // Must follow theme::init, which sets the font and style that both sheets are drawn with. The
    // word was checked above, so anything but icons means widgets here.
    const QImage sheet = what == "icons" ? iconSheet() : widgetSheet();
    const QString out = QString::fromLocal8Bit(argv[2]);
    if (!sheet.save(out, "PNG")) {
        std::fprintf(stderr, "não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    return 0;
}
