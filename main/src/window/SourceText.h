#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text of one source file as the renames and moves rewrite it: decoded in the encoding the
// file was written in, so that writing it back loses no character.
struct SourceText
{
    QString path;
    QByteArray codecName; // the codec the file's bytes decode with
    bool hadBom = false;
    // False when the bytes do not decode without loss; lines then hold a Latin-1 reading, good
    // for finding ASCII names but never to be written back.
    bool lossless = false;
    QStringList lines; // without their line ends
};

// Decodes the bytes of a file that encoding detection judged to be detectedEncoding (an
// EDetectedEncoding code). A byte-order mark wins over the detection. False when the bytes do not
// decode and encode back without loss: such a file must not be rewritten.
bool decodeSourceText(const QByteArray& bytes, int detectedEncoding, SourceText* text);

// The bytes to write: every line followed by "\n", encoded as encodingType (an EEncodingType:
// 1 UTF-8 with BOM, 2 UTF-8, 3 Shift-JIS, other the locale's codec). When that encoding cannot hold
// every character of the text, the file's own encoding is used instead. False when even that fails.
bool encodeSourceText(const SourceText& text, int encodingType, QByteArray* bytes);

// A set of source files rewritten as one step: every file is read when the batch is made, and
// written only when write() is called, each through a save file that replaces it when complete.
class SourceRewrite
{
public:
    explicit SourceRewrite(const QStringList& paths);

    int count() const { return m_texts.size(); }
    SourceText& text(int index) { return m_texts[index]; }
    // The file is to be written back.
    void markChanged(int index) { m_changed[index] = true; }

    // Writes every changed file that decoded without loss, in encodingType (see encodeSourceText).
    // Returns false when some changed file was left alone.
    bool write(int encodingType);
    // Changed files that could not be rewritten, by reason.
    const QStringList& notDecodable() const { return m_notDecodable; }
    const QStringList& notWritten() const { return m_notWritten; }
    // The text naming the files left alone; empty when there are none.
    QString leftAloneText() const;
    // That text as a status-line warning, when there is one.
    void warnLeftAlone() const;

private:
    QList<SourceText> m_texts;
    QList<bool> m_changed;
    QList<bool> m_readable;
    QStringList m_notDecodable;
    QStringList m_notWritten;
};
