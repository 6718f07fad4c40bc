#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <future>

// Font Awesome Free 6 icons, drawn from the fonts compiled into the resources under ":/fonts/".
namespace fa {

// The two styles the program asks for; in Font Awesome 6 both share one family and differ by weight.
enum fa_styles { fa_solid = 0, fa_regular = 1 };

// Glyph codes (Font Awesome 6 code points) the program uses.
enum fa_glyphs : int {
    plus = 0x2B,
    check = 0xF00C,
    xmark = 0xF00D,
    gear = 0xF013,
    pen_to_square = 0xF044,
    minus = 0xF068,
    wrench = 0xF0AD,
    paintbrush = 0xF1FC,
    message = 0xF27A,
    window_maximize = 0xF2D0,
    window_minimize = 0xF2D1,
    trash_can = 0xF2ED,
    palette = 0xF53F,
    angles_right = 0xF101,
};

// The icon provider. Options (per call, falling back to the defaults):
//   "color", "color-selected", "color-disabled", "color-active": the glyph colour for the icon
//   modes Normal, Selected, Disabled and Active (a QColor or a colour name such as "#FFF");
//   "scale-factor": the glyph height as a fraction of the icon height.
class QtAwesome : public QObject
{
    Q_OBJECT
public:
    explicit QtAwesome(QObject* parent = nullptr);
    ~QtAwesome() override;

    // Registers the solid and regular fonts from the resources; false when one could not be loaded.
    bool initFontAwesome();
    // Starts registering them in a thread of its own and returns at once; icon() and font() wait
    // for it the first time. Qt's font database is shared between threads and locked by Qt.
    void initFontAwesomeInBackground();

    void setDefaultOption(const QString& name, const QVariant& value);
    QVariant defaultOption(const QString& name) const;

    // The icon of a glyph in a style; options given here override the defaults for this icon.
    // A null icon when the fonts are not loaded.
    QIcon icon(int style, int character, const QVariantMap& options = QVariantMap()) const;

    // The font that draws a style's glyphs, at the given pixel size.
    QFont font(int style, int pixelSize) const;

private:
    struct Registered
    {
        QString family;
        bool loaded[2] = {false, false};
    };
    static Registered registerFonts(Registered done);
    // Takes the result of a registration running in the background, waiting for it if need be.
    void takeRegistered() const;

    mutable std::future<Registered> m_pending;
    mutable QString m_family;
    mutable bool m_loaded[2] = {false, false};
    QVariantMap m_defaults;
};

} // namespace fa
