#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "editors/UIDialog_CreateCpp.h"
#include "editors/UIDialog_CreateModule.h"
#include "editors/UIDialog_CreateTargetRules.h"
#include "editors/UIDialog_ModuleSelect.h"
#include "editors/ItemR_MetaData.h"
#include "editors/UIMetaDataFunction.h"
#include "editors/UIMetaDataProperty.h"
#include "core/UserPrompt.h"
#include "core/UProjectFileUtility.h"
#include "testmain.h"
#include "runningapp.h"
#include "testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

// The dialogs read the template catalogue, the icon font and the open project, so the tests run
// inside App's run step (see main below).

namespace {

// A project with a target in Source, one only in a sub-folder, a module in the descriptor and a
// folder under Source that the descriptor does not list.
QString makeProject(const QString& root)
{
    writeTree(root, {
        {"Proj.uproject", "{\n\t\"FileVersion\": 3,\n\t\"Modules\": [\n\t\t{ \"Name\": \"Game\", \"Type\": \"Runtime\", "
                          "\"LoadingPhase\": \"Default\" }\n\t]\n}\n"},
        {"Source/Game.Target.cs", "// game\n"},
        {"Source/Game/Game.Build.cs", "// rules\n"},
        {"Source/Tools/Deep.Target.cs", "// only in a sub-folder\n"},
        {"Source/Orphan/", ""},
    });
    return root + "/Proj.uproject";
}

// Types text key by key, so the line edit's validator sees it as a user's input would.
void typeText(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(c));
        } else {
            // QTest maps only ASCII to keys; a letter from an input method comes as text alone.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
}

template <class T>
T* child(QObject* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("missing child %s", name);
    return widget;
}

} // namespace

class tst_CreateDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString root = QDir::currentPath() + "/project";
        UProjectFileUtility::openProject(makeProject(root));
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"Game"});
    }

    // The typing helper really inserts every character into an unchecked line edit, so what the
    // validators keep out below is their doing.
    void typingReachesLineEdit()
    {
        QLineEdit plain;
        typeText(&plain, "Aゲーム 1-/_");
        QCOMPARE(plain.text(), QString("Aゲーム 1-/_"));
    }

    // What the validators let through, key by key, in each dialog. The class dialog follows the
    // identifier rule of the file it names; module and target names must start with a letter.
    void validators_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        for (const char* name : {"target", "module"}) {
            const QString d = QString::fromLatin1(name);
            QTest::newRow(qPrintable(d + ": plain")) << d << "My_Game2" << "My_Game2";
            QTest::newRow(qPrintable(d + ": leading digit")) << d << "1Game" << "Game";
            QTest::newRow(qPrintable(d + ": leading underscore")) << d << "_Game" << "Game";
            QTest::newRow(qPrintable(d + ": blank and hyphen")) << d << "My Game-X" << "MyGameX";
            QTest::newRow(qPrintable(d + ": Japanese letter")) << d << "Aゲームb" << "Ab";
            QTest::newRow(qPrintable(d + ": path characters")) << d << "a/../b\\c.d" << "abcd";
        }
        QTest::newRow("class: plain") << "class" << "Hero_2" << "Hero_2";
        QTest::newRow("class: leading underscore") << "class" << "_Hero" << "_Hero";
        QTest::newRow("class: leading digit") << "class" << "9Hero" << "Hero";
        QTest::newRow("class: blank, dot, slash") << "class" << "He ro/.h" << "Heroh";
        QTest::newRow("class: Japanese letter") << "class" << "勇者Hero" << "Hero";
    }
    void validators()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QScopedPointer<QDialog> d;
        QLineEdit* edit = nullptr;
        if (dialog == "target") {
            d.reset(new UIDialog_CreateTargetRules);
            edit = child<QLineEdit>(d.data(), "lineEdit");
        } else if (dialog == "module") {
            d.reset(new UIDialog_CreateModule);
            edit = child<QLineEdit>(d.data(), "lineEdit");
        } else {
            d.reset(new UIDialog_CreateCpp);
            edit = child<QLineEdit>(d.data(), "textBox_fileName");
        }
        QVERIFY(edit);
        typeText(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The target dialog knows the targets directly in Source (exact spelling); a taken name colours
    // the line edit, shows the error text and keeps the create button disabled.
    void targetDialogNameCheck()
    {
        UIDialog_CreateTargetRules dialog;
        auto* edit = child<QLineEdit>(&dialog, "lineEdit");
        auto* button = child<QPushButton>(&dialog, "pushButton");
        auto* error = child<QLabel>(&dialog, "labelError");
        auto* combo = child<QComboBox>(&dialog, "comboBox");
        QVERIFY(edit && button && error && combo);

        QCOMPARE(combo->count(), 5);
        QCOMPARE(combo->itemText(0), QString("Game"));
        QCOMPARE(combo->itemText(4), QString("Program"));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!button->isEnabled());
        QVERIFY(error->isHidden());

        typeText(edit, "Game");
        QVERIFY(!button->isEnabled());
        QVERIFY(!error->isHidden());
        QCOMPARE(edit->styleSheet(), QString("background: #844"));

        typeText(edit, "2");
        QVERIFY(button->isEnabled());
        QVERIFY(error->isHidden());
        QCOMPARE(edit->styleSheet(), QString());

        edit->clear();
        typeText(edit, "game");
        QVERIFY(button->isEnabled());
        edit->clear();
        typeText(edit, "Deep"); // only in a sub-folder: not taken
        QVERIFY(button->isEnabled());

        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!button->isEnabled());

        typeText(edit, "Server1");
        combo->setCurrentIndex(3);
        button->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name, QString("Server1"));
        QCOMPARE(dialog.type, 3);
    }

    // The module dialog treats a name as taken when the descriptor lists it or a folder of that
    // name lies in Source, whatever the letter case.
    void moduleDialogNameCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("descriptor entry") << "Game" << true;
        QTest::newRow("descriptor entry, other case") << "gAME" << true;
        QTest::newRow("folder without entry") << "Orphan" << true;
        QTest::newRow("folder, other case") << "ORPHAN" << true;
        QTest::newRow("folder of a nested target") << "Tools" << true;
        QTest::newRow("new name") << "Inventory" << false;
        QTest::newRow("prefix of a module") << "Gam" << false;
    }
    void moduleDialogNameCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        UIDialog_CreateModule dialog;
        auto* edit = child<QLineEdit>(&dialog, "lineEdit");
        auto* button = child<QPushButton>(&dialog, "pushButton");
        QVERIFY(edit && button);
        typeText(edit, typed);
        QCOMPARE(button->isEnabled(), !taken);
        QCOMPARE(edit->styleSheet(), taken ? QString("background: #844") : QString());
    }

    void moduleDialogDefaultsAndResults()
    {
        UIDialog_CreateModule dialog;
        auto* edit = child<QLineEdit>(&dialog, "lineEdit");
        auto* button = child<QPushButton>(&dialog, "pushButton");
        auto* hostType = child<QComboBox>(&dialog, "comboBox");
        auto* phase = child<QComboBox>(&dialog, "comboBox_2");
        QVERIFY(edit && button && hostType && phase);
        QCOMPARE(hostType->count(), 14);
        QCOMPARE(phase->count(), 10);
        QCOMPARE(phase->currentText(), QString("Default"));
        // Unlike the target dialog's, the button starts enabled; the module creation refuses an
        // empty name itself.
        QVERIFY(button->isEnabled());

        // Typing and clearing the name disables the button again.
        typeText(edit, "Inv");
        QVERIFY(button->isEnabled());
        edit->clear();
        QVERIFY(!button->isEnabled());

        typeText(edit, "Inventory");
        button->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name, QString("Inventory"));
        QCOMPARE(dialog.hostType, 0);
        QCOMPARE(dialog.loadingPhase, 6);

        UIDialog_CreateModule second;
        typeText(child<QLineEdit>(&second, "lineEdit"), "Tools2");
        child<QComboBox>(&second, "comboBox")->setCurrentIndex(7);
        child<QComboBox>(&second, "comboBox_2")->setCurrentIndex(9);
        child<QPushButton>(&second, "pushButton")->click();
        QCOMPARE(second.hostType, 7);
        QCOMPARE(second.loadingPhase, 9);
    }

    // The class dialog lists the catalogue in order and accepts only a file name that is a valid
    // identifier; the index returned is the entry shown when create was pressed.
    void classDialogTemplatesAndName()
    {
        const QList<ClassTemplate>* templates = App::classTemplates();
        QVERIFY(templates && templates->size() == 3);

        UIDialog_CreateCpp dialog;
        auto* combo = child<QComboBox>(&dialog, "comboBox_addCpp");
        auto* edit = child<QLineEdit>(&dialog, "textBox_fileName");
        auto* button = child<QPushButton>(&dialog, "pushButton");
        QVERIFY(combo && edit && button);
        QCOMPARE(combo->count(), 3);
        for (int i = 0; i < templates->size(); ++i)
            QCOMPARE(combo->itemText(i), templates->at(i).name);
        QCOMPARE(dialog.templateIndex, 0);

        QVERIFY(!button->isEnabled());
        button->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        typeText(edit, "Hero");
        QVERIFY(button->isEnabled());
        combo->setCurrentIndex(2);
        QCOMPARE(dialog.templateIndex, 2);
        combo->setCurrentIndex(1);
        button->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.templateIndex, 1);
        QCOMPARE(dialog.fileName(), QString("Hero"));

        // A text set by program bypasses the validator; it still cannot be accepted.
        UIDialog_CreateCpp other;
        child<QLineEdit>(&other, "textBox_fileName")->setText("../Evil");
        QVERIFY(!child<QPushButton>(&other, "pushButton")->isEnabled());
        child<QPushButton>(&other, "pushButton")->click();
        QCOMPARE(other.result(), int(QDialog::Rejected));
    }

    // A class whose second file cannot be written leaves nothing behind; the dialog stays open
    // with the reason beside the name.
    void classDialogShowsAFailedWrite()
    {
        const QString folder = QDir::currentPath() + "/bigTemplate";
        QVERIFY(writeTree(folder, {{"ABig.h", "// header\n"}, {"ABig.cpp", QByteArray(64 * 1024, ' ') + "\n"}}));
        const ClassTemplate big{"Big", folder + "/ABig.cpp", folder + "/ABig.h", "A"};
        const QString module = UProjectFileUtility::sourceDirectory() + "/Game";
        const auto before = snapshot(module);
        UIDialog_CreateCpp dialog;
        dialog.setCreateAction([&dialog, &big] {
            const FileSizeLimit limit(32 * 1024);
            return UProjectFileUtility::createClassFiles("Game", &big, "", dialog.fileName(), false, false);
        });
        auto* edit = child<QLineEdit>(&dialog, "textBox_fileName");
        auto* error = child<QLabel>(&dialog, "labelError");
        QVERIFY(edit && error);
        typeText(edit, "Hero");
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!error->isHidden());
        QVERIFY2(error->text().contains("Hero.cpp") && error->text().contains(QStringLiteral("元に戻しました")),
                 qPrintable(error->text()));
        QCOMPARE(edit->text(), QString("Hero"));
        QCOMPARE(snapshot(module), before);
    }

    // The two option boxes write the settings at once, also when the dialog is then cancelled,
    // and the next dialog opens with the stored states.
    void classDialogOptionsWriteSettings()
    {
        appSettings.flag = ESettingsFlag::AutoGenerateProjectFiles | ESettingsFlag::SourceInPublic;
        {
            UIDialog_CreateCpp dialog;
            auto* prefix = child<QCheckBox>(&dialog, "checkBox");
            auto* inPublic = child<QCheckBox>(&dialog, "checkBox_2");
            QVERIFY(prefix && inPublic);
            QVERIFY(!prefix->isChecked());
            QVERIFY(inPublic->isChecked());
            prefix->click();
            inPublic->click();
            QCOMPARE(appSettings.flag, int(ESettingsFlag::AutoGenerateProjectFiles | ESettingsFlag::PrefixFileName));
            dialog.reject();
        }
        UIDialog_CreateCpp reopened;
        QVERIFY(child<QCheckBox>(&reopened, "checkBox")->isChecked());
        QVERIFY(!child<QCheckBox>(&reopened, "checkBox_2")->isChecked());
        appSettings.flag = 0;
    }

    // Every dialog fits the screen it opens on with a window manager's title bar (about 30 px)
    // and borders around it; the specifier dialogs scroll their boxes and keep OK in sight.
    void dialogsFitTheScreen_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* name : {"class", "module", "target", "module picker", "function", "property", "message"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dialogsFitTheScreen()
    {
        QFETCH(QString, dialog);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.height() <= 600, "the test needs a small screen");
        const auto fits = [screen](QWidget* d) {
            const int titleBar = 30;
            const int border = 4;
            QVERIFY(screen.contains(d->frameGeometry()));
            QVERIFY2(d->height() + titleBar + border <= screen.height(), qPrintable(QString::number(d->height())));
            QVERIFY(d->width() + 2 * border <= screen.width());
        };
        if (dialog == "message") {
            // The prompt's own box, with a text far taller than the screen, its details open.
            const PromptHandler previous = setPromptHandler({});
            QString text;
            for (int i = 1; i <= 80; ++i)
                text += QStringLiteral("%1: Source/SampleGame/Private/Pickups/SConsumableActor.cpp:12\n").arg(i);
            bool checked = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QApplication::processEvents(); // shown and placed, as before a user's click
                fits(box);
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::ActionRole)
                        button->click();
                }
                QVERIFY(box->detailedText().startsWith(text));
                fits(box);
                checked = true;
                box->button(QMessageBox::Ok)->click();
            });
            showMessage(nullptr, QMessageBox::Warning, QStringLiteral("古い名前が残っている箇所"), text);
            setPromptHandler(previous);
            QVERIFY(checked);
            return;
        }
        ItemR_MetaData row(nullptr, QStringLiteral("A.h"), 0, dialog == "function",
                           dialog == "function"
                               ? QStringLiteral("BlueprintCallable, Category = \"A\", meta = (WorldContext = \"W\", CallInEditor = true)")
                               : QStringLiteral("VisibleInstanceOnly, Transient, Category = \"Sample|Health\""),
                           QStringLiteral("F"));
        QScopedPointer<QDialog> d(dialog == "class"           ? static_cast<QDialog*>(new UIDialog_CreateCpp)
                                  : dialog == "module"        ? new UIDialog_CreateModule
                                  : dialog == "target"        ? new UIDialog_CreateTargetRules
                                  : dialog == "module picker" ? new UIDialog_ModuleSelect
                                  : dialog == "function"      ? new UIMetaDataFunction(nullptr, &row)
                                                              : static_cast<QDialog*>(new UIMetaDataProperty(nullptr, &row)));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.data()));
        fits(d.data());
        if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("pushButton"))) {
            QVERIFY(ok->isVisible());
            QVERIFY(d->rect().contains(QRect(ok->mapTo(d.data(), QPoint()), ok->size())));
            QVERIFY(!ok->visibleRegion().isEmpty());
        }
        // The function dialog is taller than this screen: its boxes scroll. The property dialog
        // fits whole, its wrapped lines too, so nothing of it scrolls.
        if (dialog == "function")
            QVERIFY(d->findChild<QScrollArea*>()->verticalScrollBar()->maximum() > 0);
        if (dialog == "property") {
            d->findChild<QCheckBox*>(QStringLiteral("EditAnyWhere"))->click();
            QTRY_COMPARE(d->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
            fits(d.data());
        }
    }

    // Escape closes a dialog without accepting it.
    void escapeRejects()
    {
        UIDialog_CreateTargetRules dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

KESTRUM_TEST_MAIN_WITH(tst_CreateDialogs, KestrumApp,
    setup.beforeApplication = [] {
        writeTree(QDir::currentPath(), {
            {".template/AActor.h", "class $(ClassName) {};\n"},
            {".template/AActor.cpp", "#include \"$(IncludeFile).h\"\n"},
            {".template/UObject.h", "class $(ClassName) {};\n"},
            {".template/UObject.cpp", "#include \"$(IncludeFile).h\"\n"},
            {".template/AGameModeBase.h", "class $(ClassName) {};\n"},
            {".template/AGameModeBase.cpp", "#include \"$(IncludeFile).h\"\n"},
        });
    };
    setup.runner = execInsideRunningApp)

#include "tst_createdialogs.moc"
