/*
 * Keeps the main window's geometry and column widths in QSettings between runs. The constructor
 * restores what is already built, then watches for the window's Close event, which leads to
 * save(), and for latePagesBuilt, which restores the remaining columns. Geometry lies in the group
 * "window", and each view's widths in a group named after its object, so saving and restoring must
 * agree on those names.
 */
#include "WindowMemory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <optional>
#include <utility>

#include "CleanupView.h"
#include "DuplicatesPage.h"
#include "FolderSizePage.h"
#include "KindsPage.h"
#include "ResultListView.h"
#include "TForm1.h"

namespace lumbrix {

namespace {

// The keys of the lists' columns, by what they show: they stay the same whichever columns a
// comparison adds.
constexpr std::pair<ResultColumns::Field, const char*> kFieldKeys[] = {
    {ResultColumns::Field::Name, "name"},          {ResultColumns::Field::Size, "size"},
    {ResultColumns::Field::DiskSize, "disk-size"}, {ResultColumns::Field::Ratio, "ratio"},
    {ResultColumns::Field::Growth, "growth"},      {ResultColumns::Field::Group, "group"},
    {ResultColumns::Field::Kind, "kind"},          {ResultColumns::Field::Modified, "modified"},
};
// A column or a window outside these bounds is none a user gave it: the value is not taken.
constexpr int kLeastColumn = 8;
constexpr int kMostColumn = 10000;
constexpr int kLeastWindow = 64;
// How much of the title bar must show on a screen for the user to grab it.
constexpr int kGripHeight = 16;
// A narrower frame need only show its whole width, see reachable().
constexpr int kGripWidth = 64;

// Nothing for a missing key, since an invalid QVariant converts to no number, and nothing for text
// that is no number. Both bounds are themselves accepted: 8 and 10000 pass, 7 and 10001 do not.
std::optional<int> columnWidth(const QVariant& value) {
    bool number = false;
    const int width = value.toInt(&number);
    if (!number || width < kLeastColumn || width > kMostColumn) return std::nullopt;
    return width;
}

// Where the platform lets a program place its own windows (Wayland's compositors do not).
bool placesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Views with the same object name would overwrite each other's widths, and renaming one loses what
// was remembered of it.
QString group(const QWidget& view) { return QStringLiteral("columns/") + view.objectName(); }

void saveList(QSettings& settings, const ResultListView& list) {
    settings.beginGroup(group(list));
    // An empty key removes everything in the current group, so a column that no longer has a user
    // width does not come back with its old one.
    settings.remove(QString());
    const std::map<ResultColumns::Field, int> widths = list.userWidths();
    for (const auto& [field, key] : kFieldKeys)
        if (const auto found = widths.find(field); found != widths.end())
            settings.setValue(QLatin1String(key), found->second);
    settings.endGroup();
}

void restoreList(QSettings& settings, ResultListView& list) {
    settings.beginGroup(group(list));
    std::map<ResultColumns::Field, int> widths;
    for (const auto& [field, key] : kFieldKeys)
        if (const std::optional<int> width = columnWidth(settings.value(QLatin1String(key))))
            widths[field] = *width;
    settings.endGroup();
    // With nothing usable remembered, the list is left untouched rather than given an empty map.
    if (!widths.empty()) list.setUserWidths(widths);
}

// The stretched last column takes what the others leave: its width is the window's, not one to
// keep.
bool stretched(const QHeaderView& header, int column) {
    // Compared by visual position, because the stretched section is the one shown last, whatever
    // its logical number.
    return header.stretchLastSection() && header.visualIndex(column) == header.count() - 1;
}

void saveHeader(QSettings& settings, const QTreeView& view) {
    const QHeaderView& header = *view.header();
    settings.beginGroup(group(view));
    settings.remove(QString());
    // The keys are logical column numbers, so a width stays with its column when the columns are
    // shown in another order.
    for (int column = 0; column < header.count(); ++column)
        if (!stretched(header, column))
            settings.setValue(QString::number(column), header.sectionSize(column));
    settings.endGroup();
}

void restoreHeader(QSettings& settings, QTreeView& view) {
    QHeaderView& header = *view.header();
    settings.beginGroup(group(view));
    for (int column = 0; column < header.count(); ++column)
        if (const std::optional<int> width = columnWidth(settings.value(QString::number(column)));
            width && !stretched(header, column))
            header.resizeSection(column, *width);
    settings.endGroup();
}

}  // namespace

WindowMemory::WindowMemory(TForm1& window, QSettings& settings)
    : mWindow(window), mSettings(settings) {
    restore();
    window.installEventFilter(this);
    connect(&window, &TForm1::latePagesBuilt, this, &WindowMemory::restoreLateColumns);
}

bool WindowMemory::reachable(const QRect& frame, const QList<QRect>& screens) {
    // On a screen 1920 wide starting at 0, a wide frame at x = 1856 shows 64 pixels and passes,
    // while one at 1860 shows 60 and fails. A frame one pixel above the screen's top shows 15 rows
    // of its grip and fails too. Parts on two screens are not added together.
    const QRect grip(frame.topLeft(), QSize(frame.width(), kGripHeight));
    for (const QRect& screen : screens) {
        const QRect shown = grip & screen;
        if (shown.width() >= std::min(kGripWidth, frame.width()) && shown.height() >= kGripHeight)
            return true;
    }
    return false;
}

void WindowMemory::restore() {
    restoreGeometry();
    restoreColumns();
}

void WindowMemory::restoreGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    mSettings.beginGroup(QStringLiteral("window"));
    const QVariant size = mSettings.value(QStringLiteral("size"));
    const QVariant place = mSettings.value(QStringLiteral("position"));
    const bool maximized = mSettings.value(QStringLiteral("maximized")).toBool();
    mSettings.endGroup();
    const QRect home = primary->availableGeometry();
    if (size.typeId() == QMetaType::QSize) {
        const QSize remembered = size.toSize();
        // Each side is cut on its own: 2500x900 on an available area of 1920x1040 becomes
        // 1920x900. The resize must come before the placing below, which uses the window's new
        // size both to test the remembered place and to centre.
        if (remembered.width() >= kLeastWindow && remembered.height() >= kLeastWindow)
            mWindow.resize(remembered.boundedTo(home.size()));
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    if (placesWindows() && place.typeId() == QMetaType::QPoint &&
        reachable(QRect(place.toPoint(), mWindow.size()), screens))
        mWindow.move(place.toPoint());
    else
        mWindow.move(home.center() - mWindow.rect().center());
    // Set last, so that the size and place above are what the window returns to when it is made
    // normal again.
    if (maximized) mWindow.setWindowState(mWindow.windowState() | Qt::WindowMaximized);
}

std::vector<QTreeView*> WindowMemory::trees() const {
    // FolderPage1 stands for all three trees: KindsPage1 is used without a test of its own, so it
    // must exist whenever FolderPage1 does.
    if (!mWindow.FolderPage1) return {};
    return {mWindow.FolderPage1->tree(), mWindow.FolderPage1->cleanupView()->list(),
            mWindow.KindsPage1->tree()};
}

void WindowMemory::restoreColumns() {
    for (ResultListView* list : mWindow.commandLists()) restoreList(mSettings, *list);
    for (QTreeView* view : trees()) restoreHeader(mSettings, *view);
}

void WindowMemory::restoreLateColumns() {
    // Runs on latePagesBuilt, which must not be emitted before DuplicatesPage1 exists, as the
    // pointer is not tested.
    restoreList(mSettings, *mWindow.DuplicatesPage1->list());
    for (QTreeView* view : trees()) restoreHeader(mSettings, *view);
}

void WindowMemory::save() const {
    mSettings.beginGroup(QStringLiteral("window"));
    // normalGeometry() leaves out the frame, hence the shift below: with pos() at (0,0) and the
    // contents at (0,30), a normal geometry at (100,130) is stored as (100,100), its size
    // unchanged.
    const bool maximized = mWindow.isMaximized();
    // A maximized window is remembered as it will be once made normal again; its place is its
    // frame's, as move() takes it.
    const QRect normal =
        maximized
            ? mWindow.normalGeometry().translated(mWindow.pos() - mWindow.geometry().topLeft())
            : QRect(mWindow.pos(), mWindow.size());
    mSettings.setValue(QStringLiteral("size"), normal.size());
    // Where windows cannot be placed, a position from an earlier session on another platform is
    // removed instead of kept out of date.
    if (placesWindows())
        mSettings.setValue(QStringLiteral("position"), normal.topLeft());
    else
        mSettings.remove(QStringLiteral("position"));
    mSettings.setValue(QStringLiteral("maximized"), maximized);
    mSettings.endGroup();
    for (const ResultListView* list : mWindow.commandLists()) saveList(mSettings, *list);
    // Before the late pages are built trees() is empty, so their groups are not cleared and keep
    // the earlier widths.
    for (const QTreeView* view : trees()) saveHeader(mSettings, *view);
    // Writes the settings out now instead of leaving it to a later moment of the shutdown.
    mSettings.sync();
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees Close before the window does, so this also saves when the window then
    // refuses to close. The event is passed on in either case.
    if (watched == &mWindow && event->type() == QEvent::Close) save();
    return QObject::eventFilter(watched, event);
}

}  // namespace lumbrix
