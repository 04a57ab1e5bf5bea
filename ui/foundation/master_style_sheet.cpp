// The application's style sheet. It is written in the dark theme's colours only; theme::recolor
// turns it into the active theme. The object names, dynamic properties and property values it
// selects (TopBar, ContextToolbar with "densidade", RichTip, CommandPalette, the label "role"s
// and the others below) are what the screens give the widgets they create.
#include "ui/foundation/theme.h"

namespace theme {

// Rule order matters when selectors weigh the same: ModeButton's :checked follows :hover, so a
// checked button under the mouse stays white. Otherwise the more specific selector wins: nestBar's
// max-height of 1000px beats the 16px of plain progress bars, and CoordBox repeats the "error"
// colour because its own label rule outweighs *[role="error"]. Inside a rule, border must come
// before border-bottom, or it would wipe out the separate bottom edge. Transparent borders reserve
// the room that the coloured ones take, so nothing shifts on hover or selection.
const QString& masterStyleSheet()
{
    // Built on the first call and kept for the rest of the run. The raw string ends only at its
    // css delimiter, so the quotes and brackets in the rules need no escaping. Colours are mostly
    // written as #rrggbb, the form that the recolour map looks up, where an unlisted colour gives
    // -1; CoordBox's translucent rgba background and the keyword transparent are not in that form.
    static const QString sheet = QString::fromUtf8(R"css(
/* Top bar */
QWidget#TopBar {
    background: #101215;
    border-bottom: 1px solid #2a3038;
}
QLabel#AppName {
    color: #e6eaef;
    font-weight: 600;
    padding: 0 12px;
}
QToolButton#ModeButton {
    background: transparent;
    border: none;
    border-bottom: 2px solid transparent;
    color: #aab4c0;
    padding: 8px 14px;
}
QToolButton#ModeButton:hover {
    color: #e6eaef;
}
QToolButton#ModeButton:checked {
    color: #ffffff;
    border-bottom: 2px solid #38c7ff;
}
QToolButton#ModeButton:disabled {
    color: #6a727c;
}
QToolButton#PaletteButton {
    background: #1f2328;
    border: 1px solid #2f363f;
    border-radius: 6px;
    color: #8a94a0;
    padding: 5px 12px 5px 8px;
    margin: 6px 0 6px 2px;
    text-align: left;
}
QToolButton#PaletteButton:hover {
    border-color: #4a5562;
    color: #e6eaef;
}
QToolButton#TopButton {
    background: transparent;
    border: 1px solid transparent;
    border-radius: 6px;
    padding: 5px 9px 5px 7px;
    margin: 6px 1px;
    color: #aab4c0;
}
QToolButton#TopButton:hover {
    background: #1f2328;
    border-color: #2f363f;
    color: #e6eaef;
}
QToolButton#TopButton:pressed, QToolButton#TopButton[popupMode="2"]:pressed {
    background: #242a31;
}
QToolButton#TopButton::menu-indicator {
    image: none;
    width: 0;
}
QFrame#TopSep {
    background: #2a3038;
    min-width: 1px;
    max-width: 1px;
    margin: 12px 8px;
}

/* Context toolbar and its densities */
QToolBar#ContextToolbar {
    background: #181b1f;
    border: none;
    border-bottom: 1px solid #2a3038;
    padding: 4px 8px;
    spacing: 4px;
}
QToolBar#ContextToolbar QLabel {
    color: #8a94a0;
    padding-right: 8px;
}
QToolBar#ContextToolbar QToolButton {
    color: #e6eaef;
    background: transparent;
    border: 1px solid transparent;
    border-radius: 6px;
    padding: 6px 10px;
    min-height: 22px;
}
QToolBar#ContextToolbar QToolButton:hover {
    background: #242a31;
    border-color: #2f363f;
}
QToolBar#ContextToolbar QToolButton:checked {
    background: #10303d;
    border-color: #38c7ff;
}
QToolBar#ContextToolbar[densidade="compacta"] {
    padding: 3px 4px;
    spacing: 2px;
}
QToolBar#ContextToolbar[densidade="compacta"] QToolButton {
    padding: 4px 5px;
    min-height: 20px;
}
QToolBar#ContextToolbar[densidade="minima"] {
    padding: 2px 2px;
    spacing: 1px;
}
QToolBar#ContextToolbar[densidade="minima"] QToolButton {
    padding: 3px 3px;
    min-height: 18px;
    border-radius: 4px;
}

/* Pattern-making section tabs */
QTabBar#secoesModelagem {
    background: #15181c;
    border-bottom: 1px solid #2a3038;
}
QTabBar#secoesModelagem::tab {
    color: #8a94a0;
    font-weight: 600;
    background: transparent;
    border: none;
    border-bottom: 3px solid transparent;
    padding: 6px 16px 5px 16px;
    margin: 2px 2px 0 2px;
    min-height: 20px;
}
QTabBar#secoesModelagem::tab:hover {
    background: #1f242a;
    color: #e6eaef;
    border-bottom: 3px solid #3a4552;
}
QTabBar#secoesModelagem::tab:selected {
    background: #10303d;
    border: 1px solid #38c7ff;
    border-bottom: 3px solid #38c7ff;
    color: #ffffff;
    border-top-left-radius: 6px;
    border-top-right-radius: 6px;
}

/* Side panel */
QWidget#SidePanel {
    background: #181b1f;
    border-left: 1px solid #2a3038;
}
QWidget#SidePanelInner, QScrollArea {
    background: #181b1f;
}

/* Primary and stop buttons */
QPushButton#PrimaryButton {
    background: #10303d;
    color: #ffffff;
    border: 1px solid #38c7ff;
    border-radius: 6px;
    font-weight: 600;
    padding: 6px 12px;
}
QPushButton#PrimaryButton:hover {
    background: #154559;
}
QPushButton#PrimaryButton:disabled {
    background: #22262c;
    color: #6a727c;
    border-color: #2f363f;
}
QPushButton#StopButton {
    background: #3d1515;
    color: #ffffff;
    border: 1px solid #ff5c5c;
    border-radius: 4px;
    padding: 2px 10px;
}

/* Progress bars, tables, headers, combo and spin boxes */
QProgressBar {
    background: #15171a;
    border: 1px solid #2f363f;
    border-radius: 4px;
    text-align: center;
    color: #e6eaef;
    max-height: 16px;
}
QProgressBar::chunk {
    background: #38c7ff;
    border-radius: 3px;
}
QTableWidget {
    background: #15171a;
    gridline-color: #2a3038;
}
QHeaderView::section {
    background: #1f2328;
    color: #aab4c0;
    padding: 4px;
}
QComboBox, QSpinBox {
    background: #15171a;
    border: 1px solid #2f363f;
    border-radius: 4px;
    padding: 4px;
}

/* Label roles */
QLabel[role="section"] {
    color: #8a94a0;
    font-weight: 600;
    padding-top: 10px;
}
QLabel[role="value"] {
    color: #e6eaef;
}
QLabel[role="warn"] {
    color: #ff5c5c;
    font-weight: 600;
}

/* Status bar */
QStatusBar {
    background: #101215;
    color: #aab4c0;
    border-top: 1px solid #2a3038;
}
QStatusBar QLabel {
    color: #aab4c0;
    font-size: 12px;
    padding: 0 6px;
}
QLabel#Utilization {
    color: #ffffff;
    font-weight: 600;
}

/* Command palette */
QDialog#CommandPalette {
    background: #1f2328;
    border: 1px solid #38c7ff;
    border-radius: 8px;
}
QDialog#CommandPalette QLineEdit {
    background: #15171a;
    border: 1px solid #2f363f;
    border-radius: 6px;
    padding: 8px;
    color: #ffffff;
    font-size: 15px;
}
QDialog#CommandPalette QListWidget {
    background: transparent;
    border: none;
    outline: none;
}
QDialog#CommandPalette QListWidget::item {
    padding: 7px 8px;
    border-radius: 4px;
}
QDialog#CommandPalette QListWidget::item:selected {
    background: #10303d;
    color: #ffffff;
}

/* Item views */
QComboBox QAbstractItemView {
    background: #1f2328;
    color: #e6eaef;
    border: 1px solid #2f363f;
    outline: none;
    selection-background-color: #10303d;
    selection-color: #ffffff;
}
QComboBox QAbstractItemView::item {
    min-height: 26px;
    padding: 2px 8px;
    color: #e6eaef;
    border: none;
}
QComboBox QAbstractItemView::item:!selected {
    background: #1f2328;
}
QComboBox QAbstractItemView::item:hover, QComboBox QAbstractItemView::item:selected {
    background: #10303d;
    color: #ffffff;
}
QComboBox QAbstractItemView::item:disabled {
    color: #6a727c;
}
QListView, QTreeView, QTableView, QListWidget, QTreeWidget, QTableWidget {
    selection-background-color: #10303d;
    selection-color: #ffffff;
    outline: none;
}
QListView::item:hover, QTreeView::item:hover, QTableView::item:hover {
    background: #242a31;
    color: #ffffff;
}
QListView::item:selected, QTreeView::item:selected, QTableView::item:selected {
    background: #10303d;
    color: #ffffff;
}

/* Menus and tooltips */
QMenu {
    background: #1f2328;
    color: #e6eaef;
    border: 1px solid #2f363f;
}
QMenu::item {
    padding: 6px 22px 6px 14px;
}
QMenu::item:selected {
    background: #10303d;
    color: #ffffff;
}
QMenu::item:disabled {
    color: #6a727c;
}
QToolTip {
    background: #25292f;
    color: #e6eaef;
    border: 1px solid #38c7ff;
    padding: 4px;
}

/* Double spin boxes, splitters */
QDoubleSpinBox {
    background: #15171a;
    border: 1px solid #2f363f;
    border-radius: 4px;
    padding: 4px;
}
QSplitter::handle {
    background: #2a3038;
}

/* Rich tooltip */
QFrame#RichTip {
    background: #25292f;
    border: 1px solid #4a5562;
    border-radius: 6px;
}
QLabel#RichTipTitle {
    color: #ffffff;
    font-weight: 700;
}
QLabel#RichTipBody {
    color: #cfd8e0;
}
QLabel#RichTipIcon {
    background: #1f2328;
    border: 1px solid #2f363f;
    border-radius: 6px;
}

/* Text roles on any widget */
*[role="hint"] {
    color: #9aa4b0;
}
*[role="note"] {
    color: #7f8a96;
}
*[role="ok"] {
    color: #4cd97b;
}
*[role="alert"] {
    color: #ffb020;
}
*[role="error"] {
    color: #ff8f8f;
}

/* Unit and theme labels */
QLabel#UnitLabel, QLabel#ThemeLabel {
    color: #8b96a3;
    margin-right: 6px;
}

/* Drafting typed input */
QLineEdit#DraftInput {
    background: #10303d;
    color: #ffffff;
    border: 1px solid #38c7ff;
    border-radius: 4px;
    padding: 3px 6px;
    font-size: 13px;
}
QLabel#DraftInputCap {
    background: #10303d;
    color: #9fdcff;
    border-radius: 3px;
    padding: 2px 6px;
    font-size: 11px;
}

/* Coordinate box */
QFrame#CoordBox {
    background: rgba(16,20,24,235);
    border: 1px solid #2c3540;
    border-radius: 6px;
}
QFrame#CoordBox QLabel, QFrame#CoordBox QCheckBox {
    color: #9aa4b0;
}
QFrame#CoordBox QLabel[role="error"] {
    color: #ff8f8f;
}
QFrame#CoordBox QTableWidget {
    background: #12171c;
    color: #dfe5ea;
}

/* Fabric tabs of the marker screen */
QTabBar#tecidos::tab {
    padding: 6px 18px;
    color: #9aa4b0;
    background: #161c22;
    border: 1px solid #26313b;
    border-top: 3px solid transparent;
    margin-right: 2px;
}
QTabBar#tecidos::tab:selected {
    color: #ffffff;
    background: #10303d;
    border-top: 3px solid #3fc3ff;
    font-weight: 600;
}
QTabBar#tecidos::tab:hover:!selected {
    color: #ffffff;
    background: #1b2630;
}

/* Nesting progress bar */
QProgressBar#nestBar {
    background: #0f1a21;
    border: 1px solid #23485a;
    border-radius: 6px;
    color: #ffffff;
    font-weight: 600;
    text-align: center;
    max-height: 1000px;
}
QProgressBar#nestBar::chunk {
    border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f8fd6, stop:1 #3fc3ff);
}

/* Entry fields */
QLineEdit, QPlainTextEdit, QTextEdit {
    background: #15171a;
    border: 1px solid #2f363f;
    border-radius: 4px;
    color: #e6eaef;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus {
    border-color: #38c7ff;
}
)css");
    // The reference stays valid until the program exits, and being const it keeps the dark text
    // intact, so each change of theme can start again from the same source. Selectors on dynamic
    // properties, such as "densidade" and "role", are matched when Qt polishes a widget: code that
    // changes such a property on a widget already styled must have its style worked out again
    // (unpolish, then polish) before the new rule shows.
    return sheet;
}

} // namespace theme
