#include "platform/QtAwesome.h"
#include "testmain.h"
#include "testutil.h"

#include <QImage>
#include <QRawFont>
#include <QtTest>

namespace {

QImage render(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Bounding box of the painted pixels.
QRect inkRect(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Colours of the fully covered pixels (anti-aliased edges blend, the inside does not).
QSet<QRgb> solidColors(const QImage& img)
{
    QSet<QRgb> colors;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                colors.insert(img.pixel(x, y) & 0xFFFFFF);
    return colors;
}

} // namespace

class tst_QtAwesome : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;
    fa::QtAwesome* awesome = nullptr;

private slots:
    void initTestCase()
    {
        awesome = new fa::QtAwesome(this);
        QVERIFY(awesome->initFontAwesome());
    }

    void init()
    {
        awesome->setDefaultOption("color", "#FFF");
        awesome->setDefaultOption("color-selected", "#FFF");
        awesome->setDefaultOption("color-disabled", "#666");
        awesome->setDefaultOption("color-active", "#FFF");
        awesome->setDefaultOption("scale-factor", 0.75f);
    }

    // Both styles share one family name: the weight must really pick two different font files.
    void stylesSelectDifferentFonts()
    {
        const QRawFont solid = QRawFont::fromFont(awesome->font(fa::fa_solid, 32));
        const QRawFont regular = QRawFont::fromFont(awesome->font(fa::fa_regular, 32));
        QVERIFY(solid.isValid());
        QVERIFY(regular.isValid());
        QVERIFY(solid.familyName().contains("Font Awesome"));
        QVERIFY(regular.familyName().contains("Font Awesome"));
        QVERIFY(solid.fontTable("glyf") != regular.fontTable("glyf"));

        const QIcon s = awesome->icon(fa::fa_solid, fa::trash_can);
        const QIcon r = awesome->icon(fa::fa_regular, fa::trash_can);
        const QImage si = render(s, 64), ri = render(r, 64);
        QVERIFY(!inkRect(si).isEmpty());
        QVERIFY(!inkRect(ri).isEmpty());
        QVERIFY(si != ri);
    }

    void glyphsExist_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("glyph");
        const int solid[] = {fa::plus, fa::check, fa::xmark, fa::gear, fa::pen_to_square, fa::minus,
                             fa::wrench, fa::paintbrush, fa::window_minimize, fa::palette};
        for (int g : solid)
            QTest::addRow("solid %x", g) << int(fa::fa_solid) << g;
        const int regular[] = {fa::message, fa::window_maximize, fa::trash_can};
        for (int g : regular)
            QTest::addRow("regular %x", g) << int(fa::fa_regular) << g;
    }

    // Every glyph the program asks for is in the font of its style and draws something.
    void glyphsExist()
    {
        QFETCH(int, style);
        QFETCH(int, glyph);
        const QRawFont raw = QRawFont::fromFont(awesome->font(style, 32));
        QVERIFY(raw.supportsCharacter(uint(glyph)));
        const QRect ink = inkRect(render(awesome->icon(style, glyph), 32));
        QVERIFY(!ink.isEmpty());
    }

    // A registration left to run in the background is waited for by the first icon or font:
    // they come out as after a registration that returned.
    void backgroundRegistrationIsWaitedFor()
    {
        fa::QtAwesome background;
        background.initFontAwesomeInBackground();
        const QVariantMap white{{"color", "#FFF"}, {"scale-factor", 0.75}};
        const QImage icon = render(background.icon(fa::fa_solid, fa::gear, white), 32);
        QVERIFY(!inkRect(icon).isEmpty());
        QCOMPARE(icon, render(awesome->icon(fa::fa_solid, fa::gear, white), 32));
        QCOMPARE(background.font(fa::fa_regular, 20).family(), awesome->font(fa::fa_regular, 20).family());

        // Destroyed while still registering: it waits instead of leaving the thread behind.
        auto* dropped = new fa::QtAwesome;
        dropped->initFontAwesomeInBackground();
        delete dropped;
    }

    void perCallOptionsOverrideDefaults()
    {
        const QIcon plain = awesome->icon(fa::fa_solid, fa::check);
        QCOMPARE(solidColors(render(plain, 32)), QSet<QRgb>{0xFFFFFF});

        const QIcon red = awesome->icon(fa::fa_solid, fa::check, {{"color", "#FF0000"}});
        QCOMPARE(solidColors(render(red, 32)), QSet<QRgb>{0xFF0000});
        // A QColor works as well as a colour name.
        const QIcon blue = awesome->icon(fa::fa_solid, fa::check, {{"color", QColor(Qt::blue)}});
        QCOMPARE(solidColors(render(blue, 32)), QSet<QRgb>{0x0000FF});
        // The per-call option did not change the defaults.
        QCOMPARE(solidColors(render(awesome->icon(fa::fa_solid, fa::check), 32)), QSet<QRgb>{0xFFFFFF});
    }

    void modesUseTheirColours()
    {
        awesome->setDefaultOption("color-active", "#00FF00");
        awesome->setDefaultOption("color-selected", "#0000FF");
        const QIcon icon = awesome->icon(fa::fa_solid, fa::gear);
        QCOMPARE(solidColors(render(icon, 48, QIcon::Normal)), QSet<QRgb>{0xFFFFFF});
        QCOMPARE(solidColors(render(icon, 48, QIcon::Disabled)), QSet<QRgb>{0x666666});
        QCOMPARE(solidColors(render(icon, 48, QIcon::Active)), QSet<QRgb>{0x00FF00});
        QCOMPARE(solidColors(render(icon, 48, QIcon::Selected)), QSet<QRgb>{0x0000FF});
    }

    // The glyph is drawn for the size asked, not scaled up from a small bitmap.
    void scaleFactorAndSize()
    {
        const QRect full = inkRect(render(awesome->icon(fa::fa_solid, fa::minus, {{"scale-factor", 1.0}}), 128));
        const QRect half = inkRect(render(awesome->icon(fa::fa_solid, fa::minus, {{"scale-factor", 0.5}}), 128));
        QVERIFY(!full.isEmpty());
        QVERIFY(!half.isEmpty());
        QVERIFY(qAbs(full.width() - 2 * half.width()) <= 3);

        const QIcon gear = awesome->icon(fa::fa_solid, fa::gear);
        const QRect small = inkRect(render(gear, 16));
        const QRect big = inkRect(render(gear, 256));
        QVERIFY(qAbs(big.height() - 16 * small.height()) <= 24);
        // A big rendering has anti-aliased edges only, not 16-pixel blocks.
        QVERIFY(big.height() > 150);
    }
};

KESTRUM_GUI_TEST_MAIN(tst_QtAwesome)
#include "tst_qtawesome.moc"
