// The rule-file reader and its edits. For every name of the list and every setting the views
// edit: an edit is refused with the text unchanged, or does what was asked, changes no byte
// outside the statement it edits (or outside the constructor's body for a new statement), keeps
// every comment, and leaves the other statements as they were; a setting is edited in place only
// where its statement has the very shape the view writes. Through the session, as the views
// use it: a name switched off and on again, and a setting switched and switched back, give the
// file back byte for byte.
#include "fuzzcommon.h"
#include "core/FileIO.h"
#include "core/RuleFile.h"
#include "core/RuleFileLexer.h"
#include "core/RuleFileSession.h"
#include "core/UnrealNames.h"

#include <QSet>
#include <cstdio>

namespace {

using RuleFile::Kind;
using RuleFile::Model;

// Collects the exact text of each comment token, in file order, so that checkEdit fails when a
// comment is dropped, added, moved past another comment or reworded.
QStringList commentsOf(const QString& text)
{
    QStringList comments;
    for (const RuleFileLexer::Token& t : RuleFileLexer::tokenize(text)) {
        if (RuleFileLexer::isComment(t))
            comments.append(text.mid(t.start, t.end - t.start));
    }
    return comments;
}

// Compares names as a set, so duplicate entries collapse and the order of the list does not
// matter.
QSet<QString> namesOf(const Model& m)
{
    QSet<QString> names;
    for (const RuleFile::Entry& e : m.list.entries)
        names.insert(e.name);
    return names;
}

// The body's statements, but those the edit may touch.
QStringList otherStatements(const QString& text, const Model& m, const QStringList& edited)
{
    QStringList out;
    for (const RuleFile::BodyStatement& st : m.statements) {
        // Statements are compared by their word, so every statement carrying an edited word is
        // left out, not just the one the edit touched; the remaining statements must match in text
        // and in order.
        if (!edited.contains(st.word))
            out.append(text.mid(st.start, st.end - st.start));
    }
    return out;
}

// Builds one string from each of the five settings except the one named, as name, present flag,
// value and read-only reason joined by '|'. For example, with except "CppStandard" the result
// holds 16 parts for the other four settings.
QString settingsOf(const Model& m, const QString& except)
{
    QStringList parts;
    const QPair<QString, const RuleFile::Setting*> settings[] = {
        {QStringLiteral("CppStandard"), &m.cppStandard},
        {QStringLiteral("PrivatePCHHeaderFile"), &m.privatePch},
        {QStringLiteral("SharedPCHHeaderFile"), &m.sharedPch},
        {QStringLiteral("Type"), &m.targetType},
        {QStringLiteral("PCHUsage"), &m.pchUsage},
    };
    for (const auto& s : settings) {
        if (s.first != except)
            parts << s.first << QString::number(s.second->present) << s.second->value << s.second->readOnlyReason;
    }
    return parts.join(QLatin1Char('|'));
}

// Offsets into the text before the edit, as a statement's start and end; to is used as exclusive,
// so to - 1 is the region's last character.
struct Region
{
    int from;
    int to;
};

// Where an edit may change the text: the lines of the statements it edits; an insertion may
// also go anywhere inside the constructor's body.
bool changeWithin(const QString& before, const QString& after, const QList<Region>& regions, const Model& m)
{
    for (const Region& r : regions) {
        // Each region is widened to whole lines, from the start of its first line to the end of
        // the line holding its last character; qMax keeps an empty region (to == from) from
        // reaching back before from.
        const int from = RuleFileLexer::lineStartOf(before, r.from);
        const int to = RuleFileLexer::lineEndAfter(before, qMax(r.from, r.to - 1));
        // The edit passes if the text before the region's lines and the text after them both
        // survive unchanged at the two ends of after; the size test keeps that prefix and suffix
        // from overlapping in after.
        const int tail = before.size() - to;
        if (after.size() >= from + tail && before.leftRef(from) == after.leftRef(from)
            && before.rightRef(tail) == after.rightRef(tail))
            return true;
    }
    // A pure insertion somewhere in the constructor's body.
    if (after.size() <= before.size() || m.bodyOpen < 0)
        return false;
    // p is the length of the common prefix; after is longer here, so after.at(p) stays in range.
    int p = 0;
    while (p < before.size() && before.at(p) == after.at(p))
        ++p;
    int s = 0;
    // s is the length of the common suffix, bounded by before so neither index runs out.
    while (s < before.size() && before.at(before.size() - 1 - s) == after.at(after.size() - 1 - s))
        ++s;
    // For example, before "{x}" and after "{xy}" give p = 2 and s = 1, so earliest = 2. With
    // bodyOpen 0 and bodyClose 2 the insertion is accepted. When the inserted text repeats its
    // neighbours, s and p overlap and earliest falls below p.
    const int earliest = before.size() - s; // the insertion may stand anywhere from here to p
    return earliest <= p && p > m.bodyOpen && earliest <= m.bodyClose;
}

void checkEdit(const QString& before, const Model& m, const QString& after, const QString& error, Kind kind,
               const QList<Region>& regions, const QStringList& edited, const char* what)
{
    // A refused edit must hand back the text unchanged, and what names the failure in that case.
    if (!error.isEmpty()) {
        if (after != before)
            fuzzFail(what);
        return;
    }
    // An accepted edit that changes nothing needs no further check.
    if (after == before)
        return;
    if (commentsOf(after) != commentsOf(before))
        fuzzFail("an edit changed a comment");
    if (!changeWithin(before, after, regions, m)) {
        std::fprintf(stderr, "after the edit:\n%s\n", qPrintable(after));
        fuzzFail("an edit changed text outside its statement");
    }
    // The edited text is parsed again: the whole file must not become read-only, and the list must
    // stay editable exactly when it was before.
    const Model again = RuleFile::parse(after, kind);
    if (!again.readOnlyReason.isEmpty() || (m.list.readOnlyReason.isEmpty() != again.list.readOnlyReason.isEmpty()))
        fuzzFail("an edited file no longer reads as before");
    if (otherStatements(before, m, edited) != otherStatements(after, again, edited))
        fuzzFail("an edit changed another statement");
    // Only setting edits reach this check, because for them edited does not hold the list's
    // member.
    if (!edited.contains(m.list.member) && namesOf(m) != namesOf(again))
        fuzzFail("an edit of a setting changed the list");
}

// A setting edited in place stands as the view writes it: "Name = Enum.Member;" or
// "Name = "text";" (after "this." perhaps), comments aside. Any other statement, such as one
// that runs on into the next for want of its ";", is the user's to edit.
void checkSettingShape(const QString& before, const QString& after, const QString& error, const RuleFile::Setting& st,
                       bool enumValue)
{
    using namespace RuleFileLexer;
    // Refused and no-op edits are skipped here, and so is a setting that was absent before, since
    // its new statement was inserted, not edited in place.
    if (!error.isEmpty() || after == before || !st.present)
        return;
    const Scan sc = scan(before.mid(st.start, st.end - st.start));
    // k skips a leading "this" and "." when more than two tokens follow.
    const int k = sc.size() > 2 && isIdent(sc.at(0), "this") && isPunct(sc.at(1), '.') ? 2 : 0;
    const int n = sc.size() - k;
    // An enum setting must be exactly six tokens, for example "CppStandard = X.Y;", which scans as
    // Ident, =, Ident, ., Ident, ;. A text setting must be four tokens: Ident, =, a plain String,
    // ;.
    const bool exact = enumValue ? n == 6 && sc.at(k).type == Tok::Ident && isPunct(sc.at(k + 1), '=')
                                       && sc.at(k + 2).type == Tok::Ident && isPunct(sc.at(k + 3), '.')
                                       && sc.at(k + 4).type == Tok::Ident && isPunct(sc.at(k + 5), ';')
                                 : n == 4 && sc.at(k).type == Tok::Ident && isPunct(sc.at(k + 1), '=')
                                       && sc.at(k + 2).type == Tok::String && sc.at(k + 2).plainString
                                       && isPunct(sc.at(k + 3), ';');
    if (!exact) {
        std::fprintf(stderr, "the statement edited:\n%s\n", qPrintable(before.mid(st.start, st.end - st.start)));
        fuzzFail("an edit took a statement of another shape than the view writes");
    }
}

// A name taken out of several statements changes the text from the first to the last of them.
QList<Region> listRegions(const Model& m)
{
    if (m.list.statements.isEmpty())
        return {};
    // A single region runs from the start of the first list statement to the end of the last, so a
    // removal spanning several statements fits in it.
    return {{m.list.statements.first().start, m.list.statements.last().end}};
}

QList<Region> settingRegions(const RuleFile::Setting& st)
{
    // An absent setting gives no region, so only a pure insertion inside the constructor's body
    // can pass changeWithin.
    return st.present ? QList<Region>{{st.start, st.end}} : QList<Region>{};
}

// Every edit on the text, checked one by one.
void checkEdits(const QString& text, Kind kind)
{
    const Model m = RuleFile::parse(text, kind);
    QString error;
    const QStringList member{m.list.member};
    QStringList order;
    for (const RuleFile::Entry& e : m.list.entries)
        order.append(e.name);
    // Commented-out names and "Zzz" join the listed names, so both removal and addition are tried
    // on names that need not be listed. The list is sorted, and duplicates stay in it.
    order.append(m.list.commentedOut);
    order.append(QStringLiteral("Zzz"));
    order.sort();
    int tried = 0;
    for (const QString& name : qAsConst(order)) {
        // Only the first six names in sorted order are tried.
        if (++tried > 6)
            break;
        error.clear();
        const QString off = RuleFile::removeEntry(text, kind, QString(), name, &error);
        checkEdit(text, m, off, error, kind, listRegions(m), member, "a refused removal changed the text");
        if (error.isEmpty() && namesOf(RuleFile::parse(off, kind)).contains(name))
            fuzzFail("a removed name is still listed");
        // Removal is tried for every name, addition only for names isIdentifierName accepts.
        if (!isIdentifierName(name))
            continue;
        error.clear();
        // The sorted list is passed as the order in which the new name is placed.
        const QString on = RuleFile::addEntries(text, kind, QString(), {name}, order, &error);
        checkEdit(text, m, on, error, kind, listRegions(m), member, "a refused addition changed the text");
        if (error.isEmpty()) {
            QSet<QString> expected = namesOf(m);
            expected.insert(name);
            if (namesOf(RuleFile::parse(on, kind)) != expected)
                fuzzFail("an addition did not list exactly the name more");
        }
    }
    if (kind == Kind::Module) {
        for (int index = 0; index < cppStandardNames.size(); ++index) {
            error.clear();
            const QString out = RuleFile::setCppStandard(text, QString(), index, &error);
            checkEdit(text, m, out, error, kind, settingRegions(m.cppStandard), {QStringLiteral("CppStandard")},
                      "a refused standard changed the text");
            checkSettingShape(text, out, error, m.cppStandard, true);
            const Model again = RuleFile::parse(out, kind);
            // Index 0 asks for no standard, so the statement must be gone; any other index must
            // read back as the name at that index.
            if (error.isEmpty() && (index == 0 ? again.cppStandard.present : again.cppStandard.value != cppStandardNames.at(index)))
                fuzzFail("the standard is not the one asked for");
            if (error.isEmpty() && settingsOf(m, QStringLiteral("CppStandard")) != settingsOf(again, QStringLiteral("CppStandard")))
                fuzzFail("the standard changed another setting");
        }
        // All four combinations of shared or private header, switched on or off, are tried with
        // "Game" as the module name.
        for (const bool shared : {false, true}) {
            for (const bool on : {false, true}) {
                error.clear();
                const QString out = RuleFile::setPch(text, QString(), shared, on, QStringLiteral("Game"), &error);
                const QString word = shared ? QStringLiteral("SharedPCHHeaderFile") : QStringLiteral("PrivatePCHHeaderFile");
                checkEdit(text, m, out, error, kind, settingRegions(shared ? m.sharedPch : m.privatePch), {word},
                          "a refused header changed the text");
                checkSettingShape(text, out, error, shared ? m.sharedPch : m.privatePch, false);
                const Model again = RuleFile::parse(out, kind);
                if (error.isEmpty() && (shared ? again.sharedPch : again.privatePch).present != on)
                    fuzzFail("the header line is not as asked");
                if (error.isEmpty() && settingsOf(m, word) != settingsOf(again, word))
                    fuzzFail("a header line changed another setting");
            }
        }
    } else {
        // Every target type is tried, but unlike the module settings no other setting is compared
        // afterwards.
        for (int index = 0; index < targetTypeNames.size(); ++index) {
            error.clear();
            const QString out = RuleFile::setTargetType(text, QString(), index, &error);
            checkEdit(text, m, out, error, kind, settingRegions(m.targetType), {QStringLiteral("Type")},
                      "a refused type changed the text");
            checkSettingShape(text, out, error, m.targetType, true);
            const Model again = RuleFile::parse(out, kind);
            if (error.isEmpty() && again.targetType.value != targetTypeNames.at(index))
                fuzzFail("the type is not the one asked for");
        }
    }
}

// Through the session on a file: there and back again gives the bytes.
void checkRoundTrips(const QByteArray& bytes, Kind kind)
{
    // The scratch file's name follows the kind. If writing or loading fails, the round trips are
    // skipped.
    const QString path = fuzzScratchFile(kind == Kind::Module ? QStringLiteral("Game.Build.cs") : QStringLiteral("Game.Target.cs"));
    if (!fuzzWriteFile(path, bytes))
        return;
    RuleFileSession session(path, kind);
    if (!session.load())
        return;
    const Model m = session.model();
    // Identifier entries are taken once each, then the commented-out names are appended without
    // checking them against the entries.
    QStringList names;
    for (const RuleFile::Entry& e : m.list.entries) {
        if (e.identifier && !names.contains(e.name))
            names.append(e.name);
    }
    names.append(m.list.commentedOut);
    // The way back is checked only when the first step succeeds and changes the file; the second
    // step must then succeed and restore the exact bytes.
    auto back = [&](const std::function<RuleFileSession::Result()>& there, const std::function<RuleFileSession::Result()>& again,
                    const char* what) {
        const RuleFileSession::Result r = there();
        if (!r.ok || !r.changed)
            return;
        const RuleFileSession::Result b = again();
        if (!b.ok || readAllBytes(path) != bytes) {
            std::fprintf(stderr, "the step back: %s\nthe file now:\n%s\n", qPrintable(b.message), readAllBytes(path).constData());
            fuzzFail(what);
        }
    };
    // A fixed copy is taken, so every call gets the same order.
    const QStringList order = names;
    for (int i = 0; i < names.size() && i < 4; ++i) {
        const QString name = names.at(i);
        // A listed name is switched off and then on again; a commented-out name is switched on and
        // then off again.
        const bool listed = !m.list.commentedOut.contains(name);
        back([&] { return session.setEntry(name, !listed, order); }, [&] { return session.setEntry(name, listed, order); },
             "a name switched and switched back did not give the bytes back");
    }
    if (names.size() >= 2) {
        const QString a = names.at(0);
        const QString b = names.at(1);
        const bool la = !m.list.commentedOut.contains(a);
        const bool lb = !m.list.commentedOut.contains(b);
        // Two names are switched and then restored in the same order, a before b, not in reverse.
        // The bytes are compared only when both first steps succeed and change the file; the
        // results of the restoring calls are not checked.
        const RuleFileSession::Result r1 = session.setEntry(a, !la, order);
        const RuleFileSession::Result r2 = session.setEntry(b, !lb, order);
        if (r1.ok && r1.changed && r2.ok && r2.changed) {
            session.setEntry(a, la, order);
            session.setEntry(b, lb, order);
            if (readAllBytes(path) != bytes)
                fuzzFail("two names switched and back in the same order did not give the bytes back");
        }
    }
    if (kind == Kind::Module) {
        for (const bool shared : {false, true}) {
            const bool present = (shared ? m.sharedPch : m.privatePch).present;
            back([&] { return session.setPch(shared, !present, QStringLiteral("Game")); },
                 [&] { return session.setPch(shared, present, QStringLiteral("Game")); },
                 "a header line switched and back did not give the bytes back");
        }
        // An absent standard counts as index 0; a present value not found in the names gives -1
        // and the check is skipped. The trip goes to index 3, or to 1 when already at 3, so the
        // first step always asks for a different index.
        const int cpp = m.cppStandard.present ? cppStandardNames.indexOf(m.cppStandard.value) : 0;
        if (cpp >= 0) {
            back([&] { return session.setCppStandard(cpp == 3 ? 1 : 3); }, [&] { return session.setCppStandard(cpp); },
                 "a standard changed and back did not give the bytes back");
        }
    } else {
        // A type value not in the names gives -1 and is skipped; otherwise the trip goes to index
        // 4, or to 0 when already at 4.
        const int type = targetTypeNames.indexOf(m.targetType.value);
        if (type >= 0) {
            back([&] { return session.setTargetType(type == 4 ? 0 : 4); }, [&] { return session.setTargetType(type); },
                 "a type changed and back did not give the bytes back");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The edit checks work on the UTF-8 decoding of the input, where Qt replaces invalid
    // sequences, while the round trips write the raw bytes.
    const QString text = QString::fromUtf8(bytes);
    // Any input holding "TargetRules" is treated as a target file; every other input is treated as
    // a module file.
    const Kind kind = text.contains(QLatin1String("TargetRules")) ? Kind::Target : Kind::Module;
    checkEdits(text, kind);
    checkRoundTrips(bytes, kind);
    return 0;
}
