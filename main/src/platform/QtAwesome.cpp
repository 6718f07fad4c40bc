/*
 * Draws Font Awesome glyphs as icons and fonts, from the two font files in the resources.
 * Registration runs once, on a thread started by std::async or in place when no thread can be had.
 * Its result waits in m_pending until takeRegistered copies the family and loaded flags into the
 * mutable members, which icon() and font() do before each use. Each icon is a GlyphIconEngine
 * holding a font, one character, a colour per icon mode and a scale, so it is painted afresh at
 * every size asked. Per-call options are merged over the defaults.
 */
#include "platform/QtAwesome.h"

#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>

#include <system_error>

// The fonts are compiled into the platform library, a static library: without this call the
// linker would leave their registration out.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace fa {

namespace {

// Indexed by style: fa_solid 0, fa_regular 1, matching the loop in registerFonts and the loaded
// flags.
const char* const fontFiles[2] = {":/fonts/fa-solid-900.ttf", ":/fonts/fa-regular-400.ttf"};

// Both styles share the family "Font Awesome 6 Free"; the weight picks the file.
int styleWeight(int style)
{
    return style == fa_regular ? QFont::Normal : QFont::Black;
}

// A QColor value is taken as it is; anything else goes through its text, so a missing option gives
// an invalid colour and the caller falls back.
QColor colorOption(const QVariantMap& options, const QString& name)
{
    const QVariant v = options.value(name);
    if (v.type() == QVariant::Color)
        return v.value<QColor>();
    return QColor(v.toString());
}

// Draws one glyph with the colour of the icon mode, scaled to whatever size is asked, so the icon
// stays sharp at any size and device pixel ratio.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(const QFont& font, const QString& text, const QColor (&colors)[4], qreal scale)
        : m_font(font), m_text(text), m_scale(scale)
    {
        for (int i = 0; i < 4; ++i)
            m_colors[i] = colors[i];
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Modes outside Normal..Selected use the Normal colour.
        const int index = (mode >= QIcon::Normal && mode <= QIcon::Selected) ? int(mode) : 0;
        QFont f = m_font;
        // The pixel size follows the rect, at least 1: a 20-pixel-high rect with scale 0.8 gives
        // 16.
        f.setPixelSize(qMax(1, qRound(rect.height() * m_scale)));
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(f);
        painter->setPen(m_colors[index]);
        painter->drawText(rect, Qt::AlignCenter, m_text);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        // An empty size gives the transparent pixmap without painting.
        if (!size.isEmpty()) {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        return pm;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

    QString key() const override { return QStringLiteral("fa::QtAwesome"); }

private:
    QFont m_font;
    QString m_text;
    QColor m_colors[4]; // indexed by QIcon::Mode: Normal, Disabled, Active, Selected
    qreal m_scale;
};

} // namespace

QtAwesome::QtAwesome(QObject* parent)
    : QObject(parent)
{
}

QtAwesome::~QtAwesome()
{
    // The thread uses the font database: it must not outlive the application.
    if (m_pending.valid())
        m_pending.wait();
}

QtAwesome::Registered QtAwesome::registerFonts(Registered done)
{
    for (int style = fa_solid; style <= fa_regular; ++style) {
        // Styles already loaded are skipped, so a second run only retries the ones that failed.
        if (done.loaded[style])
            continue;
        QFile file(QString::fromLatin1(fontFiles[style]));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("QtAwesome: cannot read %s", fontFiles[style]);
            continue;
        }
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // An id of -1 gives no families, so both tests guard the same failure.
        if (id < 0 || families.isEmpty()) {
            qWarning("QtAwesome: cannot load %s", fontFiles[style]);
            continue;
        }
        // The family of the last style loaded; both styles share one family.
        done.family = families.first();
        done.loaded[style] = true;
    }
    return done;
}

void QtAwesome::takeRegistered() const
{
    if (!m_pending.valid())
        return;
    // get() blocks until the registration ends and empties the future, so later calls return at
    // the validity check.
    const Registered done = m_pending.get();
    m_family = done.family;
    m_loaded[fa_solid] = done.loaded[fa_solid];
    m_loaded[fa_regular] = done.loaded[fa_regular];
}

bool QtAwesome::initFontAwesome()
{
    // Starts the registration, then waits for it at once.
    initFontAwesomeInBackground();
    takeRegistered();
    return m_loaded[fa_solid] && m_loaded[fa_regular];
}

void QtAwesome::initFontAwesomeInBackground()
{
    // Takes any earlier result first, so flags from a run already in progress are seen before
    // deciding whether another is needed.
    takeRegistered();
    if (m_loaded[fa_solid] && m_loaded[fa_regular])
        return;
    // Here, in the calling thread, before the other thread reads the files.
    initFontResources();
    // The flags travel with the request, so the thread only registers what is still missing.
    Registered done;
    done.family = m_family;
    done.loaded[fa_solid] = m_loaded[fa_solid];
    done.loaded[fa_regular] = m_loaded[fa_regular];
    try {
        // registerFonts is static and works on its own Registered, so the thread touches no member
        // of this object.
        m_pending = std::async(std::launch::async, &QtAwesome::registerFonts, done);
    } catch (const std::system_error&) {
        // No thread to be had: registered here and now instead.
        std::promise<Registered> now;
        now.set_value(registerFonts(done));
        m_pending = now.get_future();
    }
}

void QtAwesome::setDefaultOption(const QString& name, const QVariant& value)
{
    m_defaults.insert(name, value);
}

QVariant QtAwesome::defaultOption(const QString& name) const
{
    return m_defaults.value(name);
}

QFont QtAwesome::font(int style, int pixelSize) const
{
    takeRegistered();
    QFont f(m_family);
    f.setWeight(styleWeight(style));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(qMax(1, pixelSize));
    return f;
}

QIcon QtAwesome::icon(int style, int character, const QVariantMap& options) const
{
    // Any unknown style is drawn as solid.
    if (style != fa_solid && style != fa_regular)
        style = fa_solid;
    takeRegistered();
    // A null icon when the style's font is not registered or the code point is not positive.
    if (!m_loaded[style] || character <= 0)
        return QIcon();

    QVariantMap merged = m_defaults;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        merged.insert(it.key(), it.value());

    QColor base = colorOption(merged, QStringLiteral("color"));
    if (!base.isValid())
        base = Qt::black;
    const QString modeNames[4] = {QStringLiteral("color"), QStringLiteral("color-disabled"),
                                  QStringLiteral("color-active"), QStringLiteral("color-selected")};
    QColor colors[4];
    for (int i = 0; i < 4; ++i) {
        colors[i] = colorOption(merged, modeNames[i]);
        if (!colors[i].isValid())
            colors[i] = base;
    }

    bool ok = false;
    qreal scale = merged.value(QStringLiteral("scale-factor")).toReal(&ok);
    // The negated test also rejects NaN, not only zero and negatives.
    if (!ok || !(scale > 0.0))
        scale = 1.0;

    const uint code = uint(character);
    const QString text = QString::fromUcs4(&code, 1);
    // The 16-pixel size only seeds the font; the engine sets the pixel size again each time it
    // paints.
    return QIcon(new GlyphIconEngine(font(style, 16), text, colors, scale));
}

} // namespace fa
