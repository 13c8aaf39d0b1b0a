// The toolbar: true-colour button images from strips, the bar's items in
// order, and the page slider that reports only the end of a scroll.
#include <QAction>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include "app/commandids.h"
#include "app/scrolltoolbar.h"
#include "guifixture.h"

namespace {

// Mask colour passed to LoadTrueColorToolBar; the checks on pixel row 0 show that pixels of this
// colour come out fully transparent in the icons.
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// A strip of count images of size x size in colour, with a magenta first pixel each.
QString WriteStrip(const QTemporaryDir& folder, const QString& name, int count, int size, QRgb colour) {
    // The strip is count images laid side by side. For example, count 2 and size 8 give a 16 by 8
    // image with magenta at (0,0) and (8,0), so each image has one masked pixel at its own
    // top-left corner.
    QImage strip(count * size, size, QImage::Format_RGB32);
    strip.fill(colour);
    for (int i = 0; i < count; ++i) strip.setPixel(i * size, 0, kMagenta);
    const QString path = QDir(folder.path()).filePath(name);
    // QImage picks the file format from the name's extension, so the callers pass names ending in
    // .png.
    strip.save(path);
    return path;
}

// Renders the icon at size by size in the given mode and converts to ARGB32, so qAlpha on a pixel
// tells whether the mask made it transparent.
QImage IconImage(const QAction* action, QIcon::Mode mode, int size) {
    return action->icon().pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class TestToolbar : public QObject {
    Q_OBJECT

private slots:
    // Each test gets fresh actions, each named after its command id. itemsInOrder reads the bar's
    // order back from these object names.
    void init() {
        m_Commands.clear();
        for (const int id : {ID_SELECT_ALL, ID_EDIT_COPY, ID_PRINT, ID_PREV_VOLUME, ID_PREV_PAGE, ID_NEXT_PAGE,
                             ID_NEXT_VOLUME, ID_PREV_HIT, ID_NEXT_HIT, ID_HISTORY_BACK, ID_HISTORY_FORWARD, ID_APP_ABOUT,
                             ID_VIEW_CONCORDANCE, ID_PARALLEL_SEARCH}) {
            auto* action = new QAction(QString::number(id), &m_Owner);
            action->setObjectName(QString::number(id));
            m_Commands.insert(id, action);
        }
        // The toolbar has no parent, so it shows as a window of its own. Showing it and waiting
        // for exposure gives it real geometry for the width checks.
        m_pToolBar = new CSCrollToolBar(m_Commands);
        m_pPanel = new CFakePanel(CPanelServices(), nullptr);
        m_pToolBar->SetReadingState(m_pPanel);
        m_pToolBar->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pToolBar));
    }
    // The toolbar is deleted before the panel and the actions it was given. Deleting each action
    // also removes it from m_Owner's children, so m_Owner does not delete them again.
    void cleanup() {
        delete m_pToolBar;
        delete m_pPanel;
        qDeleteAll(m_Commands);
    }

    // Each button shows its own image of each strip, the mask colour transparent.
    void stripImagesGoToTheButtonsInOrder() {
        // A bar of its own, apart from the fixture's toolbar, so the strip tests control the
        // actions and image size.
        CXToolBar bar(QStringLiteral("bar"));
        QAction* actions[3];
        for (QAction*& action : actions) action = bar.addAction(QStringLiteral("a"));
        // The separator sits before the second action. The checks at the end show images are
        // handed out over actions only: the second image still lands on actions[1].
        bar.insertSeparator(actions[1]);
        bar.SetImageSize(8, 8);
        // Two 8 by 8 images with row 0 left magenta, rows 1 to 7 red in the first and blue in the
        // second. Pixel (3,0) should therefore be transparent and (3,4) coloured.
        QImage normal(16, 8, QImage::Format_RGB32);
        normal.fill(kMagenta);
        for (int x = 0; x < 8; ++x)
            for (int y = 1; y < 8; ++y) {
                normal.setPixel(x, y, qRgb(200, 0, 0));
                normal.setPixel(8 + x, y, qRgb(0, 0, 200));
            }
        const QString normalPath = QDir(m_Folder.path()).filePath(QStringLiteral("normal.png"));
        normal.save(normalPath);
        // Two images, the mask colour, then the normal, disabled and active strips. The checks
        // below find green in Disabled mode and yellow in Active mode.
        QVERIFY(bar.LoadTrueColorToolBar(2, kMagenta, normalPath, WriteStrip(m_Folder, QStringLiteral("d.png"), 2, 8, qRgb(0, 150, 0)),
                                         WriteStrip(m_Folder, QStringLiteral("h.png"), 2, 8, qRgb(250, 250, 0))));
        const QImage first = IconImage(actions[0], QIcon::Normal, 8);
        QCOMPARE(qAlpha(first.pixel(3, 0)), 0);  // the magenta row
        QCOMPARE(first.pixel(3, 4), qRgb(200, 0, 0));
        QCOMPARE(IconImage(actions[1], QIcon::Normal, 8).pixel(3, 4), qRgb(0, 0, 200));  // the separator takes no image
        QCOMPARE(IconImage(actions[1], QIcon::Disabled, 8).pixel(3, 4), qRgb(0, 150, 0));
        QCOMPARE(IconImage(actions[1], QIcon::Active, 8).pixel(3, 4), qRgb(250, 250, 0));
        QCOMPARE(qAlpha(IconImage(actions[1], QIcon::Active, 8).pixel(0, 0)), 0);
        // With an image count of 2, the third action receives no icon.
        QVERIFY(actions[2]->icon().isNull());  // beyond the image count
    }

    // A strip too small for the images, or missing, changes nothing.
    void badStripsAreRefused() {
        CXToolBar bar(QStringLiteral("bar"));
        QAction* action = bar.addAction(QStringLiteral("a"));
        bar.SetImageSize(8, 8);
        const QString good = WriteStrip(m_Folder, QStringLiteral("good.png"), 2, 8, qRgb(1, 2, 3));
        const QString small = WriteStrip(m_Folder, QStringLiteral("small.png"), 1, 8, qRgb(1, 2, 3));
        // The 8-pixel-wide strip holds one image where two are asked for, so the load fails.
        QVERIFY(!bar.LoadTrueColorToolBar(2, kMagenta, good, small, good));
        QVERIFY(!bar.LoadTrueColorToolBar(2, kMagenta, good, good, QStringLiteral("/nonexistent.png")));
        // After both refused loads, the action still has no icon.
        QVERIFY(action->icon().isNull());
    }

    // The bar holds the fourteen buttons, the separators, then the slider and
    // the edit, all with their pictures.
    void itemsInOrder() {
        // Separators become "|", widget actions the object name of their widget, and plain actions
        // their object name, the id string set in init.
        QStringList items;
        for (QAction* action : m_pToolBar->actions()) {
            if (action->isSeparator())
                items << QStringLiteral("|");
            else if (auto* widget = qobject_cast<QWidgetAction*>(action))
                items << m_pToolBar->widgetForAction(widget)->objectName();
            else
                items << action->objectName();
        }
        const QStringList expected = {
            QString::number(ID_SELECT_ALL), QString::number(ID_EDIT_COPY), "|", QString::number(ID_PRINT), "|",
            QString::number(ID_PREV_VOLUME), QString::number(ID_PREV_PAGE), QString::number(ID_NEXT_PAGE),
            QString::number(ID_NEXT_VOLUME), "|", QString::number(ID_PREV_HIT), QString::number(ID_NEXT_HIT), "|",
            QString::number(ID_HISTORY_BACK), QString::number(ID_HISTORY_FORWARD), "|",
            QString::number(ID_APP_ABOUT), "|", QString::number(ID_VIEW_CONCORDANCE), QString::number(ID_PARALLEL_SEARCH),
            "|", "pageSlider", "pageEdit"};
        QCOMPARE(items, expected);
        // Asking for 40 by 40 and getting 40 by 40 back shows each icon holds an image at least
        // that large.
        for (const QAction* action : m_Commands) {
            QVERIFY(!action->icon().isNull());
            QCOMPARE(action->icon().actualSize(QSize(40, 40)), QSize(40, 40));
        }
        // At 1600 pixels wide, the slider and edit both have room for their full widths.
        m_pToolBar->resize(1600, m_pToolBar->height());
        QTRY_COMPARE(m_pToolBar->GetSlider()->width(), 300);
        QCOMPARE(m_pToolBar->GetEdit()->width(), 100);
        QVERIFY(m_pToolBar->GetEdit()->isReadOnly());
        // Before any page is set, the range is 0 to 0 and the label is empty.
        QCOMPARE(m_pToolBar->GetSlider()->minimum(), 0);
        QCOMPARE(m_pToolBar->GetSlider()->maximum(), 0);
        QVERIFY(m_pToolBar->GetPageLabel().isEmpty());
    }

    // On a narrow window the slider gives up its width and the page edit stays
    // in sight at the bar's end; widened again, the slider takes its width back.
    void narrowBarKeepsThePageEdit() {
        // At each narrow width, the edit must be shown with its right edge inside the bar, while
        // the slider shrinks to between its minimum and full width.
        for (const int width : {1100, 1024}) {
            m_pToolBar->resize(width, m_pToolBar->height());
            // Lets the layout run after the resize before the polling checks read geometry.
            QCoreApplication::processEvents();
            const QWidget* edit = m_pToolBar->GetEdit();
            QTRY_VERIFY2(edit->isVisible() && edit->geometry().right() < m_pToolBar->width(), qPrintable(QString::number(width)));
            QVERIFY(m_pToolBar->GetSlider()->width() >= CSCrollToolBar::kMinSliderWidth);
            QVERIFY(m_pToolBar->GetSlider()->width() < CSCrollToolBar::kSliderWidth);
        }
        m_pToolBar->resize(1600, m_pToolBar->height());
        QTRY_COMPARE(m_pToolBar->GetSlider()->width(), CSCrollToolBar::kSliderWidth);
    }

    // The panel writes the page controls through their interface.
    void pageControls() {
        // Goes through the base interface the panel writes to, not the concrete toolbar type.
        CPageControls* controls = m_pToolBar;
        controls->SetSliderRange(5, 12);
        controls->SetSliderPos(9);
        controls->SetPageLabel(CPageControls::PageLabelText(3, 9));
        QCOMPARE(m_pToolBar->GetSlider()->minimum(), 5);
        QCOMPARE(m_pToolBar->GetSlider()->maximum(), 12);
        QCOMPARE(controls->GetSliderPos(), 9);
        QCOMPARE(m_pToolBar->GetEdit()->text(), QStringLiteral("3/9"));
        // Values set from code are not reported back as a slider release.
        QVERIFY(m_pPanel->m_SliderReleases.isEmpty());  // set from outside: no release
    }

    // Dragging the thumb through several positions reports only the one where it is let go.
    void sliderDragReportsOnlyTheRelease() {
        CXSliderCtrl* slider = m_pToolBar->GetSlider();
        m_pToolBar->SetSliderRange(1, 10);
        m_pToolBar->SetSliderPos(1);
        // Describes the slider as it stands (range 1 to 10 at 1), so subControlRect finds where
        // the handle is before the drag.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = 1;
        option.maximum = 10;
        option.sliderPosition = 1;
        option.sliderValue = 1;
        const QPoint handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        // Moves 60, then 120, then back to 90 pixels right with the button held. They are sent
        // straight to the slider, so each one moves the thumb.
        for (const int x : {handle.x() + 60, handle.x() + 120, handle.x() + 90}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, handle.y()), slider->mapToGlobal(QPointF(x, handle.y())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &move);
        }
        QVERIFY(slider->value() > 1);
        QVERIFY(m_pPanel->m_SliderReleases.isEmpty());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(handle.x() + 90, handle.y()));
        // Exactly one report, carrying the value at the point of release.
        QCOMPARE(m_pPanel->m_SliderReleases, QList<int>{slider->value()});
    }

    // A key move ends its scroll when the key is let go.
    void sliderKeyMoveReportsOnRelease() {
        m_pToolBar->SetSliderRange(1, 10);
        m_pToolBar->SetSliderPos(4);
        // Right moves the value from 4 to 5, but the report waits for the key to be released.
        QTest::keyPress(m_pToolBar->GetSlider(), Qt::Key_Right);
        QVERIFY(m_pPanel->m_SliderReleases.isEmpty());
        QTest::keyRelease(m_pToolBar->GetSlider(), Qt::Key_Right);
        QCOMPARE(m_pPanel->m_SliderReleases, QList<int>{5});
        // A key that does not move the slider adds no report, so the count stays at 1.
        QTest::keyClick(m_pToolBar->GetSlider(), Qt::Key_A);  // moves nothing, reports nothing
        QCOMPARE(m_pPanel->m_SliderReleases.size(), 1);
    }

private:
    // Holds the strip files written by the tests.
    QTemporaryDir m_Folder;
    // Parent of the command actions created in init.
    QObject m_Owner;
    QHash<int, QAction*> m_Commands;
    CSCrollToolBar* m_pToolBar = nullptr;
    CFakePanel* m_pPanel = nullptr;
};

QTEST_MAIN(TestToolbar)
#include "test_toolbar.moc"
