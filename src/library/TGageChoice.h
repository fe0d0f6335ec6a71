#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace morvale {

struct AppConfig;
class DataGrid;
class DataStore;
class GageAlternates;
class IniFile;
class UserPrompt;

// The gage alternates window `GageChoice`: the library gages the shared library dataset holds, with the
// Substitute command that puts one on the current kit line and the gage commands of its popup menu. Not
// modal, on top of other windows; "Exit" and the close box hide it. Created once at start-up after the
// main window has bound its datasets. A start that stopped early may have bound some of them or none: the
// window then opens and shows the library only when that was bound, and its commands, which need all three,
// do nothing unless all three were and the library could be read. The row of the gage that the main
// window's current kit line links is drawn bold, and its IN cell's tooltip says so.
class TGageChoice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGageChoice)

public:
    // store may be null, unbound or bound in part. prompt shows the commands' notices and questions and the wait
    // cursor; config is read for read-only mode (at creation) and path substitution (at each picture).
    TGageChoice(DataStore* store, UserPrompt& prompt, const AppConfig& config, QWidget* parent = nullptr);
    ~TGageChoice() override;

    static constexpr auto FormName = "GageChoice";
    // The designed client size; the window starts wider when its grid's columns need it (firstSize).
    static constexpr QSize kInitialClientSize{433, 261};
    // The kit-line mark's note in the IN column's tooltip.
    static constexpr auto kLinkedNote = "on the current kit line";
    static constexpr int kToolBandHeight = 43;

    DataGrid* grid() const { return m_grid; }
    QToolButton* exitButton() const { return m_exitButton; }
    QToolButton* substituteButton() const { return m_substituteButton; }
    QMenu* popupMenu() const { return m_popupMenu; }
    // The popup items "Jump to Kit", "Check-In", "Check-Out", "Picture", "Refresh" (CustomItem1..5).
    QAction* popupItem(int number) const;
    // The window's gage commands; null without a bound data store.
    GageAlternates* alternates() const { return m_alternates.get(); }

    // The grid's layout under the sections of "GageChoice.cxGrid1DBTableView1".
    void storeLayout(IniFile& file) const;
    bool restoreLayout(const IniFile& file);

    // Shows the window, or keeps it shown, and brings it to the front (Choose Alternate).
    void showAlternates();

    // The size the window is given at creation: the designed height, and wide enough to show every shown
    // column of the grid as the restored layout has them, but no wider than the screen's available width.
    QSize firstSize() const;

signals:
    // What a command did, for the main window's status bar.
    void answered(const QString& text);

public slots:
    // Captions given by the commands ("Gage Alternates - " and a serial, "Gage Alterternates").
    void setCaption(const QString& caption);

    void AdvToolBarButton1Click(); // Exit
    void AdvToolBarButton2Click(); // Substitute
    void CustomItem1Click();       // Jump to Kit
    void CustomItem2Click();       // Check-In
    void CustomItem3Click();       // Check-Out
    void CustomItem4Click();       // Picture
    void CustomItem5Click();       // Refresh

private:
    void FormCreate();
    void buildToolBar();
    void buildGrid();
    void buildPopupMenu();
    // Marks the gage the main window's current kit line links (T_LINK), the copy a Substitute replaces.
    void markLinkedGage();
    // Runs a command with the one error handler: a database error ends it and shows the error box.
    void run(const std::function<void(GageAlternates&)>& command);

    DataStore* m_store;
    UserPrompt& m_prompt;
    const AppConfig& m_config;
    std::unique_ptr<GageAlternates> m_alternates;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_exitButton = nullptr;
    QToolButton* m_substituteButton = nullptr;
    DataGrid* m_grid = nullptr;
    QMenu* m_popupMenu = nullptr;
    QAction* m_items[5] = {};
};

} // namespace morvale
