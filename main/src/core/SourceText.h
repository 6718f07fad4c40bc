#pragma once

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/ParallelReader.h"

// The text of one source file as the renames and moves rewrite it: decoded in the encoding the
// file was written in, so that writing it back loses no character.
struct SourceText
{
    QString path;
    QByteArray codecName; // the codec the file's bytes decode with
    bool hadBom = false;
    // False when the bytes do not decode without loss; lines then hold a Latin-1 reading, good
    // for finding ASCII names, written back only byte for byte (editBytesInPlace).
    bool lossless = false;
    QStringList lines; // without their line ends
    // Each line's own end ("\n", "\r\n", or "" for a last line without one), so that a
    // rewrite changes only the characters it edits.
    QStringList ends;
};

// The byte-order mark of a codec that has one ("UTF-8", "UTF-16LE", "UTF-16BE"), else empty.
QByteArray byteOrderMarkFor(const QByteArray& codecName);

// The encoding detection the source readers use: 7-bit text without escape or zero bytes is
// plain ASCII and needs no guessing; zero bytes mark UTF-16 without a byte-order mark.
int detectSourceEncoding(const QByteArray& bytes);

// Decodes the bytes of a file that encoding detection judged to be detectedEncoding (an
// EDetectedEncoding code). A byte-order mark wins over the detection. False when the bytes do not
// decode and encode back without loss: such a file must not be rewritten.
bool decodeSourceText(const QByteArray& bytes, int detectedEncoding, SourceText* text);

// Reads a file in the encoding it was written in, as the renames do. False when it cannot be
// read. When its bytes do not decode without loss, text->lossless is false and the lines hold a
// Latin-1 reading, good for finding ASCII names, written back only byte for byte.
bool readSourceText(const QString& path, SourceText* text);

// Whether every byte below 0x80 of the bytes is the ASCII character it reads as, whatever the
// encoding: no zero byte (UTF-16, binary) and no shift of a 7-bit encoding (ESC, SO, SI). In a
// file whose encoding cannot be told, its plain ASCII lines (isPlainAsciiLine of its Latin-1
// reading) are then exactly what they read as, and may be edited byte for byte.
bool asciiBytesAreCharacters(const QByteArray& bytes);
// A line of printable ASCII, tabs and other controls, with no zero, ESC, SO or SI.
bool isPlainAsciiLine(const QString& line);

// The new bytes of a file read without a known encoding, edited to newLines with newEnds (lines
// as readSourceText splits the Latin-1 reading of bytes): the file's bytes with only the edited
// characters changed. *line receives the first edited line (from 0, in newLines) that refuses it.
enum class InPlaceEdit { Done, NotAsciiFile, NotAsciiLine, NotAsciiNewText };
InPlaceEdit editBytesInPlace(const QByteArray& bytes, const QStringList& newLines, const QStringList& newEnds,
                             QByteArray* out, int* line);
// The same with the new text whole (its lines end where readSourceText ends them).
InPlaceEdit editBytesInPlace(const QByteArray& bytes, const QString& newText, QByteArray* out, int* line);

// The bytes to write: the file's own encoding and byte-order mark, every line followed by its own
// end. False when that encoding cannot hold every character of the text.
bool encodeSourceText(const SourceText& text, QByteArray* bytes);

// The line ends for lines edited from before (with beforeEnds): unchanged lines at the start and
// the end keep theirs, an edited line takes the end of the line it replaced, and an added line
// the end most lines of the file have.
QStringList alignLineEnds(const QStringList& before, const QStringList& beforeEnds, const QStringList& after);

// One file of a planned change: its bytes as read and as they are to be written.
struct PlannedWrite
{
    QString path;
    QByteArray oldBytes;
    QByteArray newBytes;
    // The file as it was read (size -1: not known): a file found changed right before the write
    // stops the operation, and an undo gives the file back its modification time.
    qint64 oldSize = -1;
    qint64 oldMtimeNs = 0;
};

// A set of source files rewritten as one step: every file is read when the batch is made, and
// written only when write() is called, each replaced only once its new content is complete.
// Only regular files up to the source-size limit are read; the others are skipped and named.
class SourceRewrite
{
public:
    // The edit of one file's lines (index: the file's place in the list given to the batch);
    // returns true when the file is to be written back.
    using Edit = std::function<bool(int index, QStringList& lines)>;

    // With projectRoot set, a file that lies outside it (reached through a link) is never
    // written: it is skipped and named when the edit marks it.
    explicit SourceRewrite(const QStringList& paths, const QString& projectRoot = QString());
    // Files read already (by a ParallelReader walk); files whose bytes were dropped for holding
    // none of the walk's needles are never edited.
    explicit SourceRewrite(const QVector<ParallelReader::File>& files);

    // Runs the edit on every file that could be read, except files whose bytes hold none of the
    // needles: ASCII texts at least one of which a line must contain for the edit to touch it
    // (UTF-16 files are searched for their UTF-16 form). That spares decoding (and detecting the
    // encoding of) the untouched majority. With no needles every file is edited.
    // Only the files from index first up to (not including) end, when given. A file counts as
    // marked only when its lines really changed.
    void apply(const Edit& edit, const QList<QByteArray>& needles, int first = 0, int end = -1);
    // The same over all files in a few threads at once: the edit must be safe to run on
    // several files at the same time. With worthLooking set, a file is decoded and edited only
    // when it also says yes to the file's bytes (on the same threads).
    using Filter = std::function<bool(int index, const QByteArray& bytes)>;
    void applyInParallel(const Edit& edit, const QList<QByteArray>& needles, const Filter& worthLooking = Filter());

    // The needles for texts that are all ASCII; none (so no file is left out) when one is not.
    static QList<QByteArray> asciiNeedles(const QStringList& texts);

    // The new bytes of every file the edit marked, in its own encoding with its own line ends
    // (see encodeSourceText); files whose bytes would not change are left out. Marked files that
    // cannot be rewritten (text not decodable with confidence and an edited line not plain ASCII,
    // a new character the encoding cannot hold, or lying outside the project) are collected
    // instead. A file whose encoding is not known changes byte for byte (editBytesInPlace).
    QList<PlannedWrite> plan();

    // plan() and then the writes. Returns false when some marked file was left alone.
    bool write();
    // Marked files that could not be rewritten, by reason.
    const QStringList& notDecodable() const { return m_notDecodable; }
    // Of those, the files an edited line of which holds characters of the unknown encoding, as
    // "path:line"; and the files none of whose bytes can be trusted to be ASCII, naming the first
    // edited line too.
    const QStringList& notAsciiLines() const { return m_notAsciiLines; }
    const QStringList& notAsciiFiles() const { return m_notAsciiFiles; }
    // Files whose new text has a character their own encoding cannot hold (a new name).
    const QStringList& notEncodable() const { return m_notEncodable; }
    const QStringList& notWritten() const { return m_notWritten; }
    // Files that could not be read although they may have needed the edit.
    const QStringList& unreadable() const { return m_unreadable; }
    // Files not read at all: pipes, devices and sockets (also behind links), files larger than a
    // source can be; and marked files outside the project.
    const QStringList& skipped() const { return m_skipped; }
    // The text naming the files left alone; empty when there are none.
    QString leftAloneText() const;
    // The text naming the skipped files; empty when there are none.
    QString skippedText() const;
    // That text as a status-line warning, when there is one.
    void warnLeftAlone() const;
    // Whether the edit sees the whole text of file index as written (decoded with confidence);
    // false for a lossy reading. Safe to call from the edit on its own file.
    bool readWhole(int index) const { return m_files.at(index).text.lossless; }
    // The decoded lines of a file that the edit saw (empty for the others).
    QStringList linesOf(int index) const { return m_files.at(index).text.lines; }

private:
    struct File;
    // Whether the byte-for-byte edit of a file read without a known encoding was made;
    // otherwise the file is named with the reason.
    bool inPlaceDone(const QString& path, InPlaceEdit result, int line);
    // Decodes file i when it holds a needle and applies the edit to its lines.
    void editFile(int i, const Edit& edit, const std::function<bool(const QByteArray&)>& holdsNeedle,
                  const std::function<bool(const QByteArray&)>& plainNeedle);

    struct File
    {
        QByteArray bytes;
        bool readable = false;
        bool matched = true;
        bool changed = false;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        SourceText text;
    };
    QVector<File> m_files; // one block: a project's many untouched files cost no allocation each
    QString m_projectRoot;
    QStringList m_notDecodable;
    QStringList m_notAsciiLines;
    QStringList m_notAsciiFiles;
    QStringList m_notEncodable;
    QStringList m_notWritten;
    QStringList m_unreadable;
    QStringList m_skipped;
};
