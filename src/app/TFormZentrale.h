#pragma once

#include <QMainWindow>

#include <QVector>

#include <functional>

class MainWindowServices;
class PageBase;
class QMdiArea;
class QStackedLayout;
class QStackedWidget;

// The main window: menu, the page control without tabs, the MDI area for the
// evaluation windows, and what pages and windows share (MainWindowServices). The pages
// register themselves and keep their logic; the frame only calls their
// start, menu and closing steps.
class TFormZentrale : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *kCaption =
        "LVX 22 MMC - Mangement Tool v10.31 - NEU: zu QDR 5 MMC kompatibel";

    explicit TFormZentrale(QWidget *parent = nullptr);
    ~TFormZentrale() override;

    MainWindowServices &services();
    QStackedWidget *pageControl() const { return m_pageControl; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    PageBase *page(const QString &objectName) const;
    bool pagesVisible() const;

    // Show page X: make the page control visible, then X the active page.
    void showPage(const QString &objectName);
    // Make the page control invisible, so that the child windows show.
    void hidePages();

    // Menu handlers.
    void Info1Click();
    void Ende1Click();
    void VonLVXLaden1Click();
    void EledigteAuftrgevonMMCherunterladen1Click();
    void RFPberechneteWerteimportieren1Click();
    void GaphischeAuswertun1Click();
    void NeuesFenster1Click();
    void GraphischerMesspunktVergleich1Click();
    void NeuesFenster3Click();
    void InExcelTabelle1Click();
    void NeuesFenster2Click();
    void Grenzwertpruefung1Click();
    void Abnahmebericht1Click();
    void Fenster1Click();
    void Teilen1Click();
    void eilenHorizontal1Click();
    void Kaskadieren1Click();
    void Messprotokollerstellen1Click();
    void Messarchiv1Click();
    void EinstellungenArchiv1Click();
    void FrequenzEinteilung1Click();
    void MesspunktVerwaltung1Click();
    void DesignProtokoll1Click();
    void Grenzwerte1Click();
    void RS232LVXPCToolHilfe1Click();

    // F1: the handbook's chapter of the window `where` belongs to, or of the
    // page or evaluation window the main window shows.
    void openHandbookAt(QWidget *where);

    // How "&Ende" leaves the program; tests replace it.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Services;

    void buildMenu();
    void buildPages();
    void FormCreate();
    void FormClose();
    // A menu item that shows a page and tells the page so.
    void openFromMenu(const QString &objectName);
    // The objectName of the page or active evaluation window in view.
    QString placeInView() const;

    Services *m_frame;
    QStackedLayout *m_centralStack = nullptr;
    QStackedWidget *m_pageControl = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QVector<PageBase *> m_pages;
    std::function<void()> m_quit;
};
