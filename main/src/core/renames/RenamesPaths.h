#pragma once

#include <QHash>
#include <QString>

// Paths as the renames compare them: cleaned, with "/" between parts.
namespace RenamesPaths {

inline bool under(const QString& path, const QString& folder)
{
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

inline QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : path.left(slash);
}

inline QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A path as a key that ignores case, as Windows finds files: equal when QString compares them
// equal ignoring case, hashed on the same folded characters. Spares a lower-case copy of every
// path of a project.
struct Caseless
{
    QString path;
    bool operator==(const Caseless& other) const
    {
        return path.size() == other.path.size() && path.compare(other.path, Qt::CaseInsensitive) == 0;
    }
};

inline uint qHash(const Caseless& key, uint seed = 0)
{
    uint h = seed;
    const QChar* c = key.path.constData();
    const int n = key.path.size();
    for (int i = 0; i < n; ++i) {
        uint u = c[i].unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                u += 'a' - 'A';
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && c[i + 1].isLowSurrogate()) {
            u = QChar::toCaseFolded(QChar::surrogateToUcs4(ushort(u), c[i + 1].unicode()));
            ++i;
        } else {
            u = QChar::toCaseFolded(u);
        }
        h = 31 * h + u;
    }
    return h;
}

} // namespace RenamesPaths
