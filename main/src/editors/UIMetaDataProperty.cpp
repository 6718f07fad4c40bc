/*
 * Edits the specifiers of one UPROPERTY line, built like the function dialog: the generated form
 * plus a MetaDataBoxes object that reads the row by registered rules, guards the entries and turns
 * the checked boxes back into text. The constructor sets exclusions, registers the rules, adds the
 * two groups and the guard, parses the row, and settles the starting text; the rules come before
 * the parse that reads by them.
 */
#include "editors/UIMetaDataProperty.h"
#include "ui_UIMetaDataProperty.h"

#include "core/Connect.h"
#include "editors/ItemR_MetaData.h"
#include "editors/MetaDataBoxes.h"
#include "platform/ScreenFit.h"

using Boxes = MetaDataBoxes;

class UIMetaDataProperty::Impl : public Ui::UIMetaDataProperty
{
public:
    explicit Impl(::UIMetaDataProperty* owner) : owner(owner) {}

    void addRules()
    {
        using L = MetaDataBoxes::List;
        using V = MetaDataBoxes::Value;
        // Read only from the specifier list and written back there as bare words.
        boxes.add(EditAnyWhere, QStringLiteral("[eE]dit[aA]ny[wW]here"), QStringLiteral("EditAnyWhere"), L::Main, V::None);
        boxes.add(BlueprintReadOnly, QStringLiteral("[bB]lueprint[rR]ead[oO]nly"), QStringLiteral("BlueprintReadOnly"), L::Main,
                  V::None);
        boxes.add(BlueprintReadWrite, QStringLiteral("[bB]lueprint[rR]ead[wW]rite"), QStringLiteral("BlueprintReadWrite"),
                  L::Main, V::None);
        boxes.add(BlueprintAssignable, QStringLiteral("[bB]lueprint[aA]ssignable"), QStringLiteral("BlueprintAssignable"),
                  L::Main, V::None);
        // Metadata to the engine's header tool: read from both places, written as metadata.
        for (L list : {L::Main, L::Meta})
            boxes.add(DisplayName, QStringLiteral("[dD]isplay[nN]ame"), QStringLiteral("DisplayName"), list, V::Field,
                      line_DisplayName);
        // A box stands for one value: another value is carried as it is.
        boxes.add(ExposeOnSpawn, QStringLiteral("[eE]xposeOnSpawn"), QStringLiteral("ExposeOnSpawn"), L::Meta, V::True);
        // A False rule stands for the value false: checked, it writes DisplayThumbnail = false.
        boxes.add(DisplayThumbnail, QStringLiteral("[dD]isplayThumbnail"), QStringLiteral("DisplayThumbnail"), L::Meta, V::False);
    }

    // Main entries come first, then metadata entries, in fixed order whatever order the row had.
    QString producedText() const
    {
        QStringList main;
        QStringList meta;
        if (Boxes::counts(EditAnyWhere))
            main.append(QStringLiteral("EditAnyWhere"));
        if (Boxes::counts(BlueprintReadOnly))
            main.append(QStringLiteral("BlueprintReadOnly"));
        if (Boxes::counts(BlueprintReadWrite))
            main.append(QStringLiteral("BlueprintReadWrite"));
        if (Boxes::counts(BlueprintAssignable))
            main.append(QStringLiteral("BlueprintAssignable"));
        // A DisplayName of Foo gives DisplayName = "Foo" in the metadata, even when it was read
        // from the main list.
        if (Boxes::counts(DisplayName))
            meta.append(QStringLiteral("DisplayName = \"%1\"").arg(line_DisplayName->text()));
        if (Boxes::counts(ExposeOnSpawn))
            meta.append(QStringLiteral("ExposeOnSpawn = true"));
        if (Boxes::counts(DisplayThumbnail))
            meta.append(QStringLiteral("DisplayThumbnail = false"));
        return boxes.text(main, meta);
    }

    ::UIMetaDataProperty* owner;
    MetaDataBoxes boxes;
};

UIMetaDataProperty::UIMetaDataProperty(QWidget* parent, ItemR_MetaData* row)
    : QDialog(parent)
    , impl(new Impl(this))
{
    impl->setupUi(this);
    impl->label_reason->hide();

    // OK accepts only while the boxes do not refuse; unlike the function dialog there is no
    // further question.
    onClicked(impl->pushButton, [this](bool) {
        if (!impl->boxes.refused())
            accept();
    });
    Boxes::enabling(impl->DisplayName, impl->line_DisplayName);
    // BlueprintReadOnly and BlueprintReadWrite exclude each other.
    impl->boxes.exclusive(impl->BlueprintReadOnly, impl->BlueprintReadWrite);

    impl->addRules();
    // The list must hold at least two groups: the first is shown against label_editVisibility, the
    // second against label_readWrite.
    const QList<ExclusiveSpecifiers> groups = MetaDataLines::exclusiveSpecifiers(false);
    impl->boxes.oneOf(groups.at(0), impl->label_editVisibility);
    impl->boxes.oneOf(groups.at(1), impl->label_readWrite);
    impl->boxes.guardFields(impl->label_reason, impl->pushButton);
    // With no row nothing is parsed.
    if (row)
        impl->boxes.parse(row);
    // Baseline for specifierText, taken right after the parse.
    impl->boxes.settle(impl->producedText());

    // Drops the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // At 800 x 600 the boxes scroll; the reason and OK stay in sight below them.
    ScreenFit::install(this, impl->widget);
}

UIMetaDataProperty::~UIMetaDataProperty()
{
    delete impl;
}

QString UIMetaDataProperty::specifierText() const
{
    return impl->boxes.unlessUnchanged(impl->producedText());
}
