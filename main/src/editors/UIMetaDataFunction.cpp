/*
 * Edits the specifiers of one UFUNCTION line as check boxes and text fields in a dialog. Impl is
 * the generated form plus a MetaDataBoxes object; the constructor wires fields and exclusions,
 * registers the read rules, parses the row if there is one, and settles the text the boxes then
 * produce as the starting point. OK goes through onOk, which keeps the dialog open while the boxes
 * refuse or the user backs out of a warning. After acceptance specifierText rebuilds the text from
 * the boxes and compares it with that settled text.
 */
#include "editors/UIMetaDataFunction.h"
#include "ui_UIMetaDataFunction.h"

#include "core/Connect.h"
#include "core/UserPrompt.h"
#include "editors/ItemR_MetaData.h"
#include "editors/MetaDataBoxes.h"
#include "platform/ScreenFit.h"

#include <QCoreApplication>

namespace {

using Boxes = MetaDataBoxes;

// Builds one quoted metadata entry; for the key Category and the field text Foo it gives Category
// = "Foo".
QString quotedEntry(const char* key, const QLineEdit* field)
{
    return QStringLiteral("%1 = \"%2\"").arg(QLatin1String(key), field->text());
}

} // namespace

class UIMetaDataFunction::Impl : public Ui::UIMetaDataFunction
{
public:
    explicit Impl(::UIMetaDataFunction* owner) : owner(owner) {}

    void onOk()
    {
        // Nothing is accepted while the boxes refuse the current entries.
        if (boxes.refused())
            return;
        // Only the pair with both checked asks; any answer but OK, closing the box included, keeps
        // the dialog open for changes.
        if (ExpandEnumAsExecs->checkState() == Qt::Checked && BlueprintPure->checkState() == Qt::Checked) {
            const auto answer = askQuestion(
                owner, QCoreApplication::translate("UIMetaDataFunction", "確認"),
                QCoreApplication::translate("UIMetaDataFunction",
                                            "BlueprintPureが有効なため、ExpandEnumAsExecsが機能しませんがよろしいですか？"),
                QMessageBox::Ok | QMessageBox::Cancel);
            if (answer != QMessageBox::Ok)
                return;
        }
        owner->accept();
    }

    // Each rule ties a box to a pattern that tolerates the case of the marked first letters only,
    // the name written back, the list it is read from, and its value kind; the BlueprintPure
    // pattern matches blueprintPure or BlueprintPure but not BLUEPRINTPURE.
    void addRules()
    {
        using L = MetaDataBoxes::List;
        using V = MetaDataBoxes::Value;
        boxes.add(BlueprintCallable, QStringLiteral("[bB]lueprint[cC]allable"), QStringLiteral("BlueprintCallable"), L::Main, V::None);
        boxes.add(BlueprintPure, QStringLiteral("[bB]lueprint[pP]ure"), QStringLiteral("BlueprintPure"), L::Main, V::None);
        boxes.add(BlueprintImplementableEvent, QStringLiteral("[bB]lueprint[iI]mplementable[eE]vent"),
                  QStringLiteral("BlueprintImplementableEvent"), L::Main, V::None);
        boxes.add(BlueprintNativeEvent, QStringLiteral("[bB]lueprint[nN]ative[eE]vent"), QStringLiteral("BlueprintNativeEvent"),
                  L::Main, V::None);
        // Written as a bare word, so read back as one too.
        boxes.add(BlueprintInternalUseOnly, QStringLiteral("[bB]lueprint[iI]nternal[uU]seOnly"),
                  QStringLiteral("BlueprintInternalUseOnly"), L::Main, V::None);
        // DisplayName and ToolTip are metadata to the engine's header tool; older text has them
        // among the specifiers, so both places are read, and they are written as metadata.
        for (L list : {L::Main, L::Meta}) {
            boxes.add(DisplayName, QStringLiteral("[dD]isplay[nN]ame"), QStringLiteral("DisplayName"), list, V::Field,
                      line_DisplayName);
            boxes.add(ToolTip, QStringLiteral("[tT]ool[tT]ip"), QStringLiteral("ToolTip"), list, V::Field, line_ToolTip);
        }
        // Category is read only from the specifier list and, in producedText, written there too.
        boxes.add(Category, QStringLiteral("[cC]ategory"), QStringLiteral("Category"), L::Main, V::Field, line_Category);
        boxes.add(CompactNodeTitle, QStringLiteral("[cC]ompact[nN]ode[tT]itle"), QStringLiteral("CompactNodeTitle"), L::Meta,
                  V::Field, line_CompactNodeTitle);
        boxes.add(ExpandEnumAsExecs, QStringLiteral("[eE]xpand[eE]num[aA]s[eE]xecs"), QStringLiteral("ExpandEnumAsExecs"),
                  L::Meta, V::Field, line_ExpandEnumAsExecs);
        boxes.add(WorldContext, QStringLiteral("[wW]orld[cC]ontext"), QStringLiteral("WorldContext"), L::Meta, V::Field,
                  line_WorldContext);
        // A True rule stands for the value true: checked, producedText writes CallInEditor = true.
        boxes.add(CallInEditor, QStringLiteral("[cC]all[iI]n[eE]ditor"), QStringLiteral("CallInEditor"), L::Meta, V::True);
        // The meta form keeps its own place and form.
        boxes.add(BlueprintInternalUseOnly, QStringLiteral("[bB]lueprint[iI]nternal[uU]seOnly"),
                  QStringLiteral("BlueprintInternalUseOnly"), L::Meta, V::True);
    }

    // Main entries come first, then metadata entries, each in this fixed order whatever order the
    // row had; boxes that do not count add nothing.
    QString producedText() const
    {
        QStringList main;
        QStringList meta;
        if (Boxes::counts(BlueprintCallable))
            main.append(QStringLiteral("BlueprintCallable"));
        if (Boxes::counts(BlueprintPure))
            main.append(QStringLiteral("BlueprintPure"));
        if (Boxes::counts(BlueprintImplementableEvent))
            main.append(QStringLiteral("BlueprintImplementableEvent"));
        if (Boxes::counts(BlueprintNativeEvent))
            main.append(QStringLiteral("BlueprintNativeEvent"));
        // Whether BlueprintInternalUseOnly came from the metadata decides its list: from there it
        // is written back as the entry taken from the row, otherwise as a bare word in the main
        // list.
        const bool internalAsMeta = boxes.tookMeta(BlueprintInternalUseOnly);
        if (Boxes::counts(BlueprintInternalUseOnly) && !internalAsMeta)
            main.append(QStringLiteral("BlueprintInternalUseOnly"));
        if (Boxes::counts(Category))
            main.append(quotedEntry("Category", line_Category));
        if (Boxes::counts(DisplayName))
            meta.append(quotedEntry("DisplayName", line_DisplayName));
        if (Boxes::counts(ToolTip))
            meta.append(quotedEntry("ToolTip", line_ToolTip));
        if (Boxes::counts(WorldContext))
            meta.append(quotedEntry("WorldContext", line_WorldContext));
        if (Boxes::counts(CompactNodeTitle))
            meta.append(quotedEntry("CompactNodeTitle", line_CompactNodeTitle));
        if (Boxes::counts(ExpandEnumAsExecs))
            meta.append(quotedEntry("ExpandEnumAsExecs", line_ExpandEnumAsExecs));
        if (Boxes::counts(CallInEditor))
            meta.append(QStringLiteral("CallInEditor = true"));
        if (Boxes::counts(BlueprintInternalUseOnly) && internalAsMeta)
            meta.append(boxes.takenEntry(BlueprintInternalUseOnly));
        return boxes.text(main, meta);
    }

    ::UIMetaDataFunction* owner;
    MetaDataBoxes boxes;
};

UIMetaDataFunction::UIMetaDataFunction(QWidget* parent, ItemR_MetaData* row)
    : QDialog(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    // These four fields start disabled; the enabling calls below tie each field to its box.
    for (QLineEdit* field : {impl->line_DisplayName, impl->line_WorldContext, impl->line_ExpandEnumAsExecs,
                             impl->line_CompactNodeTitle})
        field->setEnabled(false);
    impl->label_reason->hide();

    onClicked(impl->pushButton, [this](bool) { impl->onOk(); });
    Boxes::enabling(impl->DisplayName, impl->line_DisplayName);
    Boxes::enabling(impl->ExpandEnumAsExecs, impl->line_ExpandEnumAsExecs);
    Boxes::enabling(impl->CompactNodeTitle, impl->line_CompactNodeTitle);
    Boxes::enabling(impl->WorldContext, impl->line_WorldContext);
    Boxes::enabling(impl->ToolTip, impl->line_ToolTip);
    Boxes::enabling(impl->Category, impl->line_Category);
    // Pairs that exclude each other: Callable with Pure, ImplementableEvent with NativeEvent.
    impl->boxes.exclusive(impl->BlueprintCallable, impl->BlueprintPure);
    impl->boxes.exclusive(impl->BlueprintImplementableEvent, impl->BlueprintNativeEvent);

    // Rules must be registered before parse, which reads the row by them.
    impl->addRules();
    // The first group of function specifiers is shown against label_event.
    impl->boxes.oneOf(MetaDataLines::exclusiveSpecifiers(true).at(0), impl->label_event);
    impl->boxes.guardFields(impl->label_reason, impl->pushButton);
    // With no row nothing is parsed, and the boxes keep the state set up so far.
    if (row)
        impl->boxes.parse(row);
    // The text produced right after parsing is the baseline that specifierText compares against.
    impl->boxes.settle(impl->producedText());

    // Drops the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // At 800 x 600 the boxes scroll; the reason and OK stay in sight below them.
    ScreenFit::install(this, impl->widget);
}

UIMetaDataFunction::~UIMetaDataFunction()
{
    delete impl;
}

QString UIMetaDataFunction::specifierText() const
{
    return impl->boxes.unlessUnchanged(impl->producedText());
}
