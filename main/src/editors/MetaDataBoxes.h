#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "core/MetaDataLines.h"

class ItemR_MetaData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The check boxes of a specifier dialog and the row entries they stand for. A box takes an entry
// whose name matches it and whose value is the one the box writes; every entry no box took is
// carried into the produced text unchanged, so that no specifier of the header is lost.
class MetaDataBoxes
{
public:
    enum class List { Main, Meta };
    // The value an entry needs for a box to take it: none (a bare word), a text for the box's
    // field, or true / false.
    enum class Value { None, Field, True, False };

    // Rules are tried in the order they were added. key is the name the box writes.
    void add(QCheckBox* box, const QString& keyPattern, const QString& key, List list, Value value,
             QLineEdit* field = nullptr);

    // Checks the boxes for the row's entries, in order (their handlers run), and keeps the rest.
    void parse(const ItemR_MetaData* row);

    // Whether the box took an entry of the meta part, and that entry as the row held it.
    bool tookMeta(const QCheckBox* box) const;
    QString takenEntry(const QCheckBox* box) const;

    // The dialog's own entries followed by the carried ones of each list, then the meta part.
    // An entry that a box took but its partner of an exclusive pair cleared comes first while the
    // partner stays checked, so that the text opens again with the same box checked. A carried entry whose name a checked box
    // writes gives way to the box (in either list for a box that reads both).
    QString text(QStringList main, QStringList meta) const;

    // After the parse: the text the dialog produces as it opened. Later, the row's own text
    // while the dialog would still produce that one, so that OK without a change keeps the macro.
    void settle(const QString& produced);
    QString unlessUnchanged(const QString& produced) const;

    // A group of which the header tool accepts one member: a checked box of it replaces every
    // other member the row carries; with none checked, more than one member refuses OK. The label
    // shows the row's members and what OK makes of them; it is hidden while the boxes say it all
    // (every member has a box, nothing is replaced). Before parse.
    void oneOf(const ExclusiveSpecifiers& group, QLabel* label);

    // Refuses field text that would break the macro and members of a group that cannot stand
    // together: a refused field turns red, the reason shows in the label, and the button stays
    // disabled while anything is refused. After the rules and groups are added.
    void guardFields(QLabel* reason, QPushButton* ok);
    bool refused() const;

    // The handlers both dialogs share: a checked box counts, checking one box of a pair clears
    // the other, and a field is usable only while its box is checked.
    static bool counts(const QCheckBox* box);
    void exclusive(QCheckBox* a, QCheckBox* b);
    static void enabling(QCheckBox* box, QLineEdit* field);

private:
    struct Rule
    {
        QCheckBox* box;
        QRegularExpression key;
        QString name;
        List list;
        Value value;
        QLineEdit* field;
    };
    struct Taken
    {
        List list;
        int index;
        QString entry;
    };

    struct Group
    {
        ExclusiveSpecifiers specifiers;
        QLabel* label;
        QStringList lineMembers; // as the row has them
    };

    bool takes(const Rule& rule, const QString& entry, QString* fieldText) const;
    void take(List list, const QStringList& entries);
    void validate();
    // The members the checked boxes write, and those the row carries besides them.
    QStringList writtenMembers(const Group& group) const;
    QStringList carriedMembers(const Group& group) const;
    bool everyMemberHasBox(const Group& group) const;
    // Shows the group's state in its label; returns why OK is refused, or nothing.
    QString showGroup(const Group& group) const;

    QList<Rule> m_rules;
    QHash<const QCheckBox*, Taken> m_taken; // the last entry each box took
    // Every entry a box took: an entry written twice belongs to its box both times, so that the
    // box's state stands for all of them.
    QList<QPair<const QCheckBox*, Taken>> m_takenAll;
    QStringList m_carriedMain;
    QStringList m_carriedMeta;
    // Entries whose box its partner cleared in the parse; written while the partner stays checked.
    struct Displaced
    {
        const QCheckBox* box;
        QString entry;
    };
    QList<Displaced> m_displacedMain;
    QList<Displaced> m_displacedMeta;
    QHash<const QCheckBox*, const QCheckBox*> m_partners;
    QList<Group> m_groups;
    QString m_original;
    QString m_settled;
    bool m_parsed = false;
    QLabel* m_reason = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_refused = false;
};
