/*
 * Moves the output options between the QSettings store and the records that the dialog and the
 * writers use. The internal readers take an open Store, so a full load can run them all against
 * one, while the smaller loaders wrap a single reader with a temporary one. Fallbacks are layered:
 * a format's own group, then for HP-GL the shared plt/ content keys, then the record defaults.
 * Calibration is kept once, in percent, and becomes a factor only in the writers' records.
 */
#include "io/export/output_settings.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <memory>

#include "core/settings/settings_store.h"

namespace {

// Contents groups by format index.
const char* const kContentsGroups[kFormatCount] = {"out/hpgl", "out/hpgl2", "out/iso", "out/dxf",
                                                   "out/matriz"};

// Joins group and field with a slash: "out/hpgl" and "grain" give "out/hpgl/grain".
QString key(const char* group, const char* name)
{
    return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(name);
}

// Typed access to one open store, so that a whole load or save opens and writes it once.
class Store
{
  public:
    Store() : s_(settings::open()) {}
    bool flag(const QString& k, bool fallback) const { return s_->value(k, fallback).toBool(); }
    // The fallback serves only an absent key; a stored text that is not a number converts to 0.
    double number(const QString& k, double fallback) const
    {
        return s_->value(k, fallback).toDouble();
    }
    int integer(const QString& k, int fallback) const { return s_->value(k, fallback).toInt(); }
    std::string text(const QString& k, const std::string& fallback) const
    {
        return s_->value(k, QString::fromStdString(fallback)).toString().toStdString();
    }
    void put(const QString& k, const QVariant& v) { s_->setValue(k, v); }
    // Reads the string as UTF-8, the reverse of text(), so accented header lines survive a save
    // and a load.
    void put(const QString& k, const std::string& v) { s_->setValue(k, QString::fromStdString(v)); }

  private:
    std::unique_ptr<QSettings> s_;
};

// The defaults of a format's contents group.
PltContents contentsDefaults(const Store& st, int format, double defaultLabelMm)
{
    // Both ISO formats ignore defaultLabelMm: their labels start at 0, that is, off.
    if (format == kFormatIso6983 || format == kFormatIsoFaca)
        return isoDefaultContents();
    if (format == kFormatDxfAama)
        return dxfDefaultContents();
    // The HP-GL formats start from the single set of contents older versions kept.
    PltContents c;
    // There is no shared plt/ key for internals and frame, so both keep the true of a new
    // PltContents.
    c.contour = st.flag(QStringLiteral("plt/contour"), true);
    c.grain = st.flag(QStringLiteral("plt/grain"), true);
    // Switched-off text outranks the font size: plt/text false with plt/font 12 gives 0, no
    // labels.
    c.labelMm = st.flag(QStringLiteral("plt/text"), true)
                    ? st.number(QStringLiteral("plt/font"), defaultLabelMm)
                    : 0;
    c.type = st.flag(QStringLiteral("plt/type"), true);
    c.size = st.flag(QStringLiteral("plt/size"), true);
    c.model = st.flag(QStringLiteral("plt/model"), true);
    c.copy = st.flag(QStringLiteral("plt/copy"), true);
    return c;
}

// Each field falls back by itself, so a group that holds only labelMm still takes its grain from
// the defaults.
PltContents formatContents(const Store& st, int format, double defaultLabelMm)
{
    const PltContents d = contentsDefaults(st, format, defaultLabelMm);
    // Index 7 would read past the table, so it uses the HP-GL group, in step with
    // contentsDefaults.
    const char* g = kContentsGroups[format >= 0 && format < kFormatCount ? format : kFormatHpgl];
    PltContents c;
    c.contour = st.flag(key(g, "contour"), d.contour);
    c.internals = st.flag(key(g, "internals"), d.internals);
    c.grain = st.flag(key(g, "grain"), d.grain);
    c.frame = st.flag(key(g, "frame"), d.frame);
    c.labelMm = st.number(key(g, "labelMm"), d.labelMm);
    c.type = st.flag(key(g, "type"), d.type);
    c.size = st.flag(key(g, "size"), d.size);
    c.model = st.flag(key(g, "model"), d.model);
    c.copy = st.flag(key(g, "copy"), d.copy);
    return c;
}

// Overlays the stored codes on the generic profile; name and step have no key and stay generic.
IsoProfile isoProfile(const Store& st)
{
    IsoProfile p = genericIsoProfile();
    p.extension = st.text(QStringLiteral("iso/extension"), p.extension);
    p.header = st.text(QStringLiteral("iso/header"), p.header);
    p.footer = st.text(QStringLiteral("iso/footer"), p.footer);
    p.rapid = st.text(QStringLiteral("iso/rapid"), p.rapid);
    p.feed = st.text(QStringLiteral("iso/feed"), p.feed);
    p.down = st.text(QStringLiteral("iso/down"), p.down);
    p.up = st.text(QStringLiteral("iso/up"), p.up);
    p.decimals = st.integer(QStringLiteral("iso/decimals"), p.decimals);
    p.numbers = st.flag(QStringLiteral("iso/numbers"), p.numbers);
    p.comments = st.flag(QStringLiteral("iso/comments"), p.comments);
    p.feedRate = st.number(QStringLiteral("iso/feedRate"), p.feedRate);
    // Comes from the shared calibration, not from an iso/ key: 100.2 percent becomes the factor
    // 1.002.
    p.scaleX = st.number(QStringLiteral("plt/scaleX"), 100) / 100;
    p.scaleY = st.number(QStringLiteral("plt/scaleY"), 100) / 100;
    return p;
}

PltOptions pltOptions(const Store& st, double defaultLabelMm)
{
    PltOptions o;
    o.paper = st.number(QStringLiteral("plt/paper"), o.paper);
    o.margin = st.number(QStringLiteral("plt/margin"), o.margin);
    o.overlap = st.number(QStringLiteral("plt/overlap"), o.overlap);
    o.marks = st.number(QStringLiteral("plt/marks"), o.marks);
    o.scaleX = st.number(QStringLiteral("plt/scaleX"), 100) / 100;
    o.scaleY = st.number(QStringLiteral("plt/scaleY"), 100) / 100;
    o.contents = formatContents(st, kFormatHpgl, defaultLabelMm);
    return o;
}

} // namespace

PltContents loadFormatContents(int format, double defaultLabelMm)
{
    return formatContents(Store(), format, defaultLabelMm);
}

IsoProfile loadIsoProfile()
{
    return isoProfile(Store());
}

PltOptions loadPltOptions(double defaultLabelMm)
{
    return pltOptions(Store(), defaultLabelMm);
}

OutputSettings loadOutputSettings(double defaultLabelMm)
{
    const Store st;
    OutputSettings s;
    // Clamped before it is used below: a stored 7 becomes 4 and -3 becomes 0.
    s.format = std::clamp(st.integer(QStringLiteral("out/format"), s.format), 0, kFormatCount - 1);
    const int plot = s.format == kFormatHpgl2 ? kFormatHpgl2 : kFormatHpgl;
    // Only a stored 1 selects HP-GL/2; a stray 7 reads as HP-GL and does not fall back to
    // out/format.
    s.pltFormat = st.integer(QStringLiteral("out/pltFormat"), plot) == kFormatHpgl2 ? kFormatHpgl2
                                                                                  : kFormatHpgl;
    const PltOptions plt = pltOptions(st, defaultLabelMm);
    s.paper = plt.paper;
    s.margin = plt.margin;
    s.overlap = plt.overlap;
    s.marks = plt.marks;
    // Read again as percent, because multiplying plt.scaleX by 100 could round and a later save
    // would then change the stored number.
    s.scaleXPercent = st.number(QStringLiteral("plt/scaleX"), s.scaleXPercent);
    s.scaleYPercent = st.number(QStringLiteral("plt/scaleY"), s.scaleYPercent);
    s.separateFiles = st.flag(QStringLiteral("plt/separate"), s.separateFiles);
    for (int f = 0; f < kFormatCount; ++f)
        s.contents[static_cast<size_t>(f)] = formatContents(st, f, defaultLabelMm);
    s.iso = isoProfile(st);
    s.facaNotches = st.flag(QStringLiteral("matriz/notches"), s.facaNotches);
    s.facaDepth = st.number(QStringLiteral("matriz/depth"), s.facaDepth);
    s.facaFlipY = st.flag(QStringLiteral("matriz/flipY"), s.facaFlipY);
    s.facaExtension = st.text(QStringLiteral("matriz/ext"), s.facaExtension);
    return s;
}

// Writes through one Store, whose QSettings writes pending changes when it is destroyed on return.
// The format goes out as given, since clamping happens on loading.
void saveOutputSettings(const OutputSettings& s)
{
    Store st;
    st.put(QStringLiteral("plt/paper"), s.paper);
    st.put(QStringLiteral("plt/margin"), s.margin);
    st.put(QStringLiteral("plt/overlap"), s.overlap);
    st.put(QStringLiteral("plt/marks"), s.marks);
    st.put(QStringLiteral("plt/scaleX"), s.scaleXPercent);
    st.put(QStringLiteral("plt/scaleY"), s.scaleYPercent);
    st.put(QStringLiteral("plt/separate"), s.separateFiles);
    st.put(QStringLiteral("out/format"), s.format);
    st.put(QStringLiteral("out/pltFormat"), s.pltFormat);
    for (int f = 0; f < kFormatCount; ++f) {
        // Every field of every group is written, so after one save the shared plt/ content keys no
        // longer affect the HP-GL formats.
        const char* g = kContentsGroups[f];
        const PltContents& c = s.contents[static_cast<size_t>(f)];
        st.put(key(g, "contour"), c.contour);
        st.put(key(g, "internals"), c.internals);
        st.put(key(g, "grain"), c.grain);
        st.put(key(g, "frame"), c.frame);
        st.put(key(g, "labelMm"), c.labelMm);
        st.put(key(g, "type"), c.type);
        st.put(key(g, "size"), c.size);
        st.put(key(g, "model"), c.model);
        st.put(key(g, "copy"), c.copy);
    }
    // The scale in s.iso is not written: a new calibration belongs in the percent fields, from
    // which the next load derives the factors.
    st.put(QStringLiteral("iso/extension"), s.iso.extension);
    st.put(QStringLiteral("iso/header"), s.iso.header);
    st.put(QStringLiteral("iso/footer"), s.iso.footer);
    st.put(QStringLiteral("iso/rapid"), s.iso.rapid);
    st.put(QStringLiteral("iso/feed"), s.iso.feed);
    st.put(QStringLiteral("iso/down"), s.iso.down);
    st.put(QStringLiteral("iso/up"), s.iso.up);
    st.put(QStringLiteral("iso/decimals"), s.iso.decimals);
    st.put(QStringLiteral("iso/numbers"), s.iso.numbers);
    st.put(QStringLiteral("iso/comments"), s.iso.comments);
    st.put(QStringLiteral("iso/feedRate"), s.iso.feedRate);
    st.put(QStringLiteral("matriz/notches"), s.facaNotches);
    st.put(QStringLiteral("matriz/depth"), s.facaDepth);
    st.put(QStringLiteral("matriz/flipY"), s.facaFlipY);
    st.put(QStringLiteral("matriz/ext"), s.facaExtension);
}
