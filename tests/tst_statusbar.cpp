#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "window/UIMainStatusBar.h"
#include "testmain.h"
#include "testutil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <thread>

namespace {
QImage expectedIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardPixmap(which)
        .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
}
} // namespace

class tst_StatusBar : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;
    // The status line at the bottom of a window with a field above it.
    QWidget* window = nullptr;
    QLineEdit* field = nullptr;
    UIMainStatusBar* bar = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    QTimer* timer = nullptr;

    QImage shownIcon() const { return icon->pixmap(Qt::ReturnByValue).toImage(); }

private slots:
    void init()
    {
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        field = new QLineEdit(window);
        bar = new UIMainStatusBar(window);
        layout->addWidget(field);
        layout->addWidget(bar);
        window->resize(1000, 100);
        window->show();
        icon = bar->findChild<QLabel*>("label");
        text = bar->findChild<QLabel*>("label_2");
        timer = bar->findChild<QTimer*>();
        QVERIFY(icon && text && timer);
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
        bar = nullptr;
    }

    void hiddenUntilAMessageComes()
    {
        QCOMPARE(statusBarInstance, bar);
        QVERIFY(!icon->isVisible());
        QVERIFY(!text->isVisible());
        QVERIFY(!timer->isActive());
    }

    // Information goes after its time; a warning or an error stays (no time runs for it) until
    // the user's next key or click in the window.
    void messagesShowIconAndTextThenHide_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("pixmap");
        QTest::newRow("info") << int(EStatusLevel::Info) << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("warning") << int(EStatusLevel::Warning) << int(QStyle::SP_MessageBoxWarning);
        QTest::newRow("error") << int(EStatusLevel::Error) << int(QStyle::SP_MessageBoxCritical);
    }
    void messagesShowIconAndTextThenHide()
    {
        QFETCH(int, level);
        QFETCH(int, pixmap);
        const QString message = QString::fromUtf8("プロジェクトを更新しました: /p/Game.uproject");
        switch (EStatusLevel(level)) {
        case EStatusLevel::Info: UIMainStatusBar::showInfo(message, 150); break;
        case EStatusLevel::Warning: UIMainStatusBar::showWarning(message, 150); break;
        case EStatusLevel::Error: UIMainStatusBar::showError(message, 150); break;
        }
        QVERIFY(icon->isVisible());
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), message);
        QCOMPARE(shownIcon(), expectedIcon(QStyle::StandardPixmap(pixmap)));
        if (EStatusLevel(level) == EStatusLevel::Info) {
            QTRY_VERIFY_WITH_TIMEOUT(!text->isVisible(), 3000);
        } else {
            QVERIFY(!timer->isActive());
            // Moving the mouse or pressing a modifier is no action.
            QTest::mouseMove(field);
            QTest::keyClick(field, Qt::Key_Shift);
            QVERIFY(text->isVisible());
            QTest::keyClick(field, Qt::Key_A);
            QVERIFY(!text->isVisible());
        }
        QVERIFY(!icon->isVisible());
        QVERIFY(!timer->isActive()); // fires once per message
        QCOMPARE(text->text(), message); // the ended text stays behind the hidden label
    }

    void newerMessageReplacesAndRestartsTheTime()
    {
        UIMainStatusBar::showInfo("first", 400);
        QTest::qWait(200);
        UIMainStatusBar::showInfo("second", 900);
        QCOMPARE(timer->interval(), 900);
        QVERIFY(timer->remainingTime() > 600);
        QCOMPARE(text->text(), QString("second"));
        // Past the first message's end the second is still there.
        QTest::qWait(400);
        QVERIFY(text->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!text->isVisible(), 3000);
        // A warning after information changes the icon, and no time runs for it.
        UIMainStatusBar::showInfo("third", 100);
        UIMainStatusBar::showWarning("fourth", 100);
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxWarning));
        QVERIFY(!timer->isActive());
        // A click in the window ends it; information after it goes after its time again.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(!text->isVisible());
        UIMainStatusBar::showInfo("fifth", 100);
        QVERIFY(timer->isActive());
    }

    // A refusal cut by an 800 px window stays whole behind a click on it: a box shows all of it,
    // and the message is still there afterwards.
    void longRefusalReadWhole()
    {
        window->resize(800, 100);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString reason = QStringLiteral(
            "フォルダ名を変更できませんでした: Source/SampleGame/Public / モジュールの Public、Internal、Private、Classes "
            "フォルダをその名前のまま残してください。ビルドツールがその名前でインクルードフォルダを探すため、"
            "名前を変えるとインクルードが見つからなくなります");
        QList<PromptRequest> shown;
        const PromptHandler previous = setPromptHandler([&shown](QWidget*, const PromptRequest& request) {
            shown.append(request);
            return QMessageBox::Ok;
        });
        statusWarning(reason);
        QVERIFY(text->text() != reason); // cut to the line
        QVERIFY(!timer->isActive());     // and not ended by any time
        QTest::mouseClick(text, Qt::LeftButton);
        setPromptHandler(previous);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, reason);
        QCOMPARE(shown.first().icon, QMessageBox::Warning);
        QVERIFY(text->isVisible());
    }

    void emptyTextStillShowsTheIcon()
    {
        UIMainStatusBar::showError(QString(), 5000);
        QVERIFY(icon->isVisible());
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxCritical));
        QVERIFY(text->text().isEmpty());
    }

    void coreMessagesReachTheStatusLine()
    {
        statusWarning("disk full", 5000);
        QCOMPARE(text->text(), QString("disk full"));
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxWarning));
        statusInfo("done");
        QCOMPARE(text->text(), QString("done"));
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxInformation));
        QCOMPARE(timer->interval(), 5000);
    }

    // Work in a thread of its own posts its progress through the event loop, so a text may come
    // after the work has ended: it never replaces the outcome. The next operation's progress,
    // posted after that outcome, is shown again.
    void lateProgressNeverCoversTheOutcome()
    {
        statusProgress("rename: 書き込んでいます 0 / 3", true);
        QCOMPARE(text->text(), QString("rename: 書き込んでいます 0 / 3"));
        std::thread worker([] { statusProgress("rename: 書き込んでいます 2 / 3", true); });
        worker.join();
        statusOutcome(EStatusLevel::Info, "ファイル名を変更しました: Foo.h > Bar.h");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(text->text(), QString("ファイル名を変更しました: Foo.h > Bar.h"));
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxInformation));

        // An outcome posted from a worker comes after the progress that worker posted before it.
        std::thread ending([] {
            statusProgress("move: ファイルを読み込んでいます (1)", true);
            statusOutcome(EStatusLevel::Warning, "ファイルを移動しませんでした: 理由");
        });
        ending.join();
        QTRY_COMPARE(text->text(), QString("ファイルを移動しませんでした: 理由"));
        QCOMPARE(shownIcon(), expectedIcon(QStyle::SP_MessageBoxWarning));

        statusProgress("next: ファイルを読み込んでいます (0)", true);
        QCOMPARE(text->text(), QString("next: ファイルを読み込んでいます (0)"));
    }

    void goneStatusLineIsNoLongerReached()
    {
        delete bar;
        bar = nullptr;
        // Keys in its old window reach no deleted status line either.
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(statusBarInstance, static_cast<UIMainStatusBar*>(nullptr));
        // Must not touch the deleted widget.
        UIMainStatusBar::showInfo("x", 10);
        statusError("y");
    }
};

KESTRUM_GUI_TEST_MAIN(tst_StatusBar)
#include "tst_statusbar.moc"
