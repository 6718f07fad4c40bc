/*
 * Maps a specifier row's entries onto a dialog's check boxes and writes the dialog's choice back
 * as specifier text. Rules are added first, then groups with oneOf; parse checks the boxes for the
 * row and sorts every other entry into carried or displaced lists. guardFields hooks validate to
 * every box and field. text rebuilds the specifier text from the dialog's entries plus what was
 * carried, and settle with unlessUnchanged lets an untouched dialog return the row's original
 * text. The exclusive pairs kept in m_partners link the parse, the refusal checks and the rebuilt
 * text.
 */
#include "editors/MetaDataBoxes.h"

#include "core/Connect.h"
#include "core/MetaDataLines.h"
#include "editors/ItemR_MetaData.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Strips one pair of enclosing double quotes, so a quoted True and a bare True compare alike; a
// lone quote character is returned as it is, since the size must be at least 2.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

void MetaDataBoxes::add(QCheckBox* box, const QString& keyPattern, const QString& key, List list, Value value,
                         QLineEdit* field)
{
    // anchoredPattern makes the pattern match the whole key only, so a pattern "Edit" does not
    // take an entry keyed "EditAnywhere".
    m_rules.append({box, QRegularExpression(QRegularExpression::anchoredPattern(keyPattern)), key, list, value, field});
}

bool MetaDataBoxes::takes(const Rule& rule, const QString& entry, QString* fieldText) const
{
    // The key must match the rule's pattern entirely before the value is looked at. None takes
    // only an entry whose value comes back null; Field also needs fieldValue to accept the value
    // and fill fieldText; True and False compare case-insensitively after unquoting.
    if (!rule.key.match(MetaDataLines::entryKey(entry)).hasMatch())
        return false;
    const QString value = MetaDataLines::entryValue(entry);
    switch (rule.value) {
    case Value::None:
        return value.isNull();
    case Value::Field:
        return !value.isNull() && MetaDataLines::fieldValue(value, fieldText);
    case Value::True:
        return unquoted(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case Value::False:
        return unquoted(value).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    }
    // Reached only for an enum value outside the four cases.
    return false;
}

void MetaDataBoxes::take(List list, const QStringList& entries)
{
    // Each entry is offered to every rule of its list, so one entry can check several boxes;
    // checking runs the box's handlers at once, so an exclusive partner can clear a box checked
    // earlier in this same loop.
    for (int i = 0; i < entries.size(); ++i) {
        for (const Rule& rule : qAsConst(m_rules)) {
            QString fieldText;
            if (rule.list != list || !takes(rule, entries.at(i), &fieldText))
                continue;
            rule.box->setCheckState(Qt::Checked);
            if (rule.field)
                rule.field->setText(fieldText);
            // m_taken keeps only the last entry per box, while m_takenAll keeps every one with its
            // position, which parse needs to tell taken entries from displaced ones.
            m_taken.insert(rule.box, {list, i, entries.at(i)});
            m_takenAll.append({rule.box, {list, i, entries.at(i)}});
        }
    }
}

void MetaDataBoxes::parse(const ItemR_MetaData* row)
{
    // m_parsed lets unlessUnchanged tell a parsed dialog from one that never saw a row.
    m_parsed = true;
    m_original = row->text(ItemR_MetaData::TextColumn);
    take(List::Main, row->specifiers);
    take(List::Meta, row->metas);
    // A box that a later entry's partner cleared holds no entry: its entries are carried first.
    for (auto it = m_taken.begin(); it != m_taken.end();) {
        if (it.key()->checkState() == Qt::Unchecked)
            it = m_taken.erase(it);
        else
            ++it;
    }
    // The box that took an entry, the checked one first; null when none did.
    const auto takenBy = [this](List list, int index, bool checked) -> const QCheckBox* {
        // Scans in take order, so the first matching record wins; an entry taken by both a checked
        // and an unchecked box counts as taken, because isTaken asks for the checked one.
        for (const auto& taken : qAsConst(m_takenAll)) {
            if (taken.second.list == list && taken.second.index == index && counts(taken.first) == checked)
                return taken.first;
        }
        return nullptr;
    };
    const auto isTaken = [&](List list, int index) { return takenBy(list, index, true) != nullptr; };
    const auto displacedBox = [&](List list, int index) { return takenBy(list, index, false); };
    // Sorts the entries no checked box holds: one an unchecked box took goes to the displaced list
    // with that box, any other to the carried list, and empty entries are dropped. Example: an
    // exclusive pair A/B and a row "A, B": checking B clears A, so A's entry lands in the
    // displaced list with box A, while B's stays taken.
    const auto carry = [&](List list, const QStringList& entries, QStringList* carried, QList<Displaced>* first) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).isEmpty() || isTaken(list, i))
                continue;
            if (const QCheckBox* box = displacedBox(list, i))
                first->append({box, entries.at(i)});
            else
                carried->append(entries.at(i));
        }
    };
    carry(List::Main, row->specifiers, &m_carriedMain, &m_displacedMain);
    // Trailing entries are offered to no box and are carried after the main list's own, so they
    // keep their place behind the specifiers.
    for (const QString& entry : row->trailing) {
        if (!entry.isEmpty())
            m_carriedMain.append(entry);
    }
    carry(List::Meta, row->metas, &m_carriedMeta, &m_displacedMeta);
    // lineMembers record the row's members of each group before any edit, for the label's
    // comparison in showGroup.
    for (Group& group : m_groups)
        group.lineMembers = MetaDataLines::groupMembers(group.specifiers, row->specifiers + row->trailing);
    // Runs here too, so a row that opens with a refused field or group shows it at once.
    validate();
}

void MetaDataBoxes::settle(const QString& produced)
{
    m_settled = produced;
}

QString MetaDataBoxes::unlessUnchanged(const QString& produced) const
{
    // If the dialog would produce exactly the text it produced right after the parse, the row's
    // own text is returned, keeping its spacing and order; a change undone by hand returns the
    // original again. Before any parse the produced text always passes through.
    return m_parsed && produced == m_settled ? m_original : produced;
}

bool MetaDataBoxes::tookMeta(const QCheckBox* box) const
{
    const auto taken = m_taken.constFind(box);
    // Only the last entry each box took is looked at; a box cleared in the parse was erased and
    // answers false.
    return taken != m_taken.constEnd() && taken->list == List::Meta;
}

QString MetaDataBoxes::takenEntry(const QCheckBox* box) const
{
    // A box with no record gets a default Taken, so the result is an empty string.
    return m_taken.value(box).entry;
}

QString MetaDataBoxes::text(QStringList main, QStringList meta) const
{
    // Only keys are compared, so a carried entry gives way to a dialog entry of the same key
    // whatever their values.
    QStringList writtenMain;
    QStringList writtenMeta;
    for (const QString& entry : qAsConst(main))
        writtenMain.append(MetaDataLines::entryKey(entry));
    for (const QString& entry : qAsConst(meta))
        writtenMeta.append(MetaDataLines::entryKey(entry));
    // Names that a box reads from both lists: written in one, they replace the other's too.
    QStringList inBoth;
    // inBoth may hold a name more than once; contains does not mind.
    for (const Rule& main : m_rules) {
        for (const Rule& meta : m_rules) {
            if (main.box == meta.box && main.list == List::Main && meta.list == List::Meta)
                inBoth.append(main.name);
        }
    }
    // A member of a group gives way to any member the dialog writes.
    QStringList replacedByGroup;
    // Example: a group of X and Y with the dialog writing X drops a carried Y; groups act on the
    // main list only, as the meta list passes an empty replaced list.
    for (const Group& group : m_groups) {
        if (!MetaDataLines::groupMembers(group.specifiers, writtenMain).isEmpty())
            replacedByGroup += group.specifiers.names;
    }
    const auto givesWay = [&](const QString& entry, const QStringList& sameList, const QStringList& otherList) {
        const QString key = MetaDataLines::entryKey(entry);
        return sameList.contains(key, Qt::CaseInsensitive)
               || (inBoth.contains(key, Qt::CaseInsensitive) && otherList.contains(key, Qt::CaseInsensitive));
    };
    const auto kept = [&](const QStringList& entries, const QStringList& sameList, const QStringList& otherList,
                          const QStringList& replaced) {
        QStringList result;
        for (const QString& entry : entries) {
            if (!replaced.contains(MetaDataLines::entryKey(entry), Qt::CaseInsensitive)
                && !givesWay(entry, sameList, otherList))
                result.append(entry);
        }
        return result;
    };
    // A displaced entry comes back only while its box's partner counts; unchecking the partner
    // drops it, and checking the displaced box clears the partner, so the box then writes the
    // entry through main.
    const auto partnerChecked = [this](const QList<Displaced>& entries) {
        QStringList result;
        for (const Displaced& d : entries) {
            const QCheckBox* partner = m_partners.value(d.box);
            if (partner && counts(partner))
                result.append(d.entry);
        }
        return result;
    };
    // Order is displaced, then the dialog's own, then carried, so a pair's displaced entry stays
    // ahead of its partner and reopening repeats the same checking sequence.
    QStringList fullMain = kept(partnerChecked(m_displacedMain), writtenMain, writtenMeta, replacedByGroup) + main
                           + kept(m_carriedMain, writtenMain, writtenMeta, replacedByGroup);
    const QStringList fullMeta = kept(partnerChecked(m_displacedMeta), writtenMeta, writtenMain, {}) + meta
                                 + kept(m_carriedMeta, writtenMeta, writtenMain, {});
    // The meta part is appended last and only when it holds an entry, as "meta = ( a, b )".
    if (!fullMeta.isEmpty())
        fullMain.append(QStringLiteral("meta = ( %1 )").arg(fullMeta.join(QStringLiteral(", "))));
    return fullMain.join(QStringLiteral(", "));
}

void MetaDataBoxes::oneOf(const ExclusiveSpecifiers& group, QLabel* label)
{
    // lineMembers stays empty until parse fills it, which is why groups must come before the
    // parse.
    m_groups.append({group, label, {}});
}

void MetaDataBoxes::guardFields(QLabel* reason, QPushButton* ok)
{
    m_reason = reason;
    m_ok = ok;
    // Several rules can share one box or field; each is connected once, so a change runs validate
    // once.
    QList<const QCheckBox*> boxes;
    QList<const QLineEdit*> fields;
    for (const Rule& rule : qAsConst(m_rules)) {
        if (!boxes.contains(rule.box)) {
            boxes.append(rule.box);
            onStateChanged(rule.box, [this](int) { validate(); });
        }
        if (rule.field && !fields.contains(rule.field)) {
            fields.append(rule.field);
            onTextChanged(rule.field, [this](const QString&) { validate(); });
        }
    }
    // Runs now so the label and button match the boxes' state from the parse.
    validate();
}

QStringList MetaDataBoxes::writtenMembers(const Group& group) const
{
    QStringList written;
    for (const Rule& rule : qAsConst(m_rules)) {
        // Only bare-word main rules name a member; a name is listed once (compared
        // case-sensitively here), and a partially checked box counts.
        if (rule.list == List::Main && rule.value == Value::None && counts(rule.box)
            && group.specifiers.names.contains(rule.name, Qt::CaseInsensitive) && !written.contains(rule.name))
            written.append(rule.name);
    }
    return written;
}

QStringList MetaDataBoxes::carriedMembers(const Group& group) const
{
    // Displaced main entries are added while their partner counts, because text writes them then.
    QStringList carried = MetaDataLines::groupMembers(group.specifiers, m_carriedMain);
    for (const Displaced& d : m_displacedMain) {
        const QCheckBox* partner = m_partners.value(d.box);
        if (partner && counts(partner))
            carried += MetaDataLines::groupMembers(group.specifiers, {d.entry});
    }
    return carried;
}

bool MetaDataBoxes::everyMemberHasBox(const Group& group) const
{
    for (const QString& name : group.specifiers.names) {
        const bool boxed = std::any_of(m_rules.cbegin(), m_rules.cend(), [&name](const Rule& rule) {
            // A member with no bare-word main rule has no box, so the label has to stay visible to
            // show it.
            return rule.list == List::Main && rule.value == Value::None && rule.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!boxed)
            return false;
    }
    return true;
}

QString MetaDataBoxes::showGroup(const Group& group) const
{
    const QStringList written = writtenMembers(group);
    const QStringList carried = carriedMembers(group);
    // Written members replace carried ones in what OK makes, so the carried ones remain only when
    // nothing is written. Example: a row "X, Y" and a box only for X: X is taken and written, Y
    // carried, so after is X alone, replaces is true and the label shows; unchecking X leaves
    // after as Y.
    const QStringList after = written.isEmpty() ? carried : written;
    const bool replaces = !written.isEmpty() && !carried.isEmpty();
    const auto names = [](const QStringList& members) {
        return members.isEmpty() ? QStringLiteral("なし") : members.join(QStringLiteral(", "));
    };
    if (group.label) {
        QString text = QStringLiteral("%1: %2").arg(group.specifiers.title, names(group.lineMembers));
        // The arrow part is added only when the result differs from the row's members, compared
        // case-insensitively as comma-joined lists.
        if (after.join(QLatin1Char(',')).compare(group.lineMembers.join(QLatin1Char(',')), Qt::CaseInsensitive) != 0)
            text += QStringLiteral(" → %1%2").arg(names(after), replaces ? QStringLiteral(" に置き換えます") : QString());
        group.label->setText(text);
        // Hidden only while every member has a box, nothing is replaced and at most one member
        // remains.
        group.label->setVisible(!everyMemberHasBox(group) || replaces || after.size() > 1);
    }
    // One member or none is allowed; two or more refuse OK.
    if (after.size() <= 1)
        return QString();
    QStringList boxes;
    QList<const QCheckBox*> seen;
    // Names each box that writes a member once, by its text, to tell the user which to check.
    for (const Rule& rule : qAsConst(m_rules)) {
        if (group.specifiers.names.contains(rule.name, Qt::CaseInsensitive) && !seen.contains(rule.box)) {
            seen.append(rule.box);
            boxes.append(rule.box->text());
        }
    }
    return QStringLiteral("%1は 1 つだけ指定できます（%2）。%3 をチェックすると置き換えます")
        .arg(group.specifiers.title, after.join(QStringLiteral(", ")), boxes.join(QStringLiteral(" か ")));
}

bool MetaDataBoxes::refused() const
{
    return m_refused;
}

void MetaDataBoxes::validate()
{
    QStringList reasons;
    QList<const QLineEdit*> seen;
    for (const Rule& rule : qAsConst(m_rules)) {
        if (!rule.field || seen.contains(rule.field))
            continue;
        seen.append(rule.field);
        // A field is checked only while its box counts, so an unchecked box's text never refuses
        // OK.
        const QString why = rule.box->checkState() > Qt::Unchecked ? MetaDataLines::refusalReason(rule.field->text())
                                                                   : QString();
        // The red background and the tooltip are cleared again as soon as the reason goes away.
        rule.field->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("background: #844"));
        rule.field->setToolTip(why);
        if (!why.isEmpty())
            reasons.append(QStringLiteral("%1: %2").arg(rule.box->text(), why));
    }
    for (const Group& group : qAsConst(m_groups)) {
        const QString why = showGroup(group);
        if (!why.isEmpty())
            reasons.append(why);
    }
    // m_reason and m_ok are null until guardFields, so a validate from parse only records
    // m_refused.
    m_refused = !reasons.isEmpty();
    if (m_reason) {
        m_reason->setText(reasons.join(QLatin1Char('\n')));
        m_reason->setVisible(m_refused);
    }
    if (m_ok)
        m_ok->setEnabled(!m_refused);
}

bool MetaDataBoxes::counts(const QCheckBox* box)
{
    // A partially checked box counts as checked.
    return box->checkState() > Qt::Unchecked;
}

void MetaDataBoxes::exclusive(QCheckBox* a, QCheckBox* b)
{
    m_partners.insert(a, b);
    m_partners.insert(b, a);
    // Only a full Checked state clears the partner; the partner's resulting Unchecked clears
    // nothing back, so the pair does not loop.
    onStateChanged(a, [b](int state) {
        if (state == Qt::Checked)
            b->setCheckState(Qt::Unchecked);
    });
    onStateChanged(b, [a](int state) {
        if (state == Qt::Checked)
            a->setCheckState(Qt::Unchecked);
    });
}

void MetaDataBoxes::enabling(QCheckBox* box, QLineEdit* field)
{
    // A partial check leaves the field as it is, and nothing is set until the box's state first
    // changes.
    onStateChanged(box, [field](int state) {
        if (state == Qt::Checked)
            field->setEnabled(true);
        else if (state == Qt::Unchecked)
            field->setEnabled(false);
    });
}
