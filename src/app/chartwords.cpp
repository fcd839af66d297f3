/*
 * Builds the user-visible sentences of the chart from the curves, the coverage and the input
 * record. The functions keep no state: each joins fixed pieces, translated at the moment of the
 * call, with figures that pass through Number and strings that pass through Text. Curve values are
 * reached by grid index, so an index must come from the same ChartCurves it is used with. A method
 * without a curve is described by the note stored in the curves, and the list from
 * CoverageNoteTexts is shaped to be handed to MethodNotes as its last part.
 */
#include "chartwords.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "extfunc.h"
#include "numbertext.h"

namespace chartwords {

namespace {
// QT_TRANSLATE_NOOP only marks the literals for the translation tools; EnvironmentName does the
// lookup when it is called. The order is that of the window's list, and the clamp there has to
// follow the number of entries here.
const char* const kEnvironmentNames[] = {QT_TRANSLATE_NOOP("chartwords", "открытая местность"),
                                         QT_TRANSLATE_NOOP("chartwords", "пригород"),
                                         QT_TRANSLATE_NOOP("chartwords", "город"),
                                         QT_TRANSLATE_NOOP("chartwords", "плотная застройка")};
}  // namespace

// The bytes are read as UTF-8, as fromStdString does, so Cyrillic notes come through whole.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Does no rounding of its own: a caller that wants tenths rounds first, as Readout does.
QString Number(double x) {
    return Text(RealToText(x));
}

// The step goes through Number rather than standing in the literal, so that it shows the separator
// in force; that is why the sentence is translated in two halves.
QString ReadoutHint() {
    return QCoreApplication::translate(
               "chartwords",
               "Наведите указатель на график или выберите его и нажимайте ← → (Shift: по ") +
           Number(0.1) + QCoreApplication::translate("chartwords", " км).");
}

// The index is not checked: i must lie inside R, Ereal and Efree, and inside Ep1546 too unless
// that one is empty.
QString Readout(const ChartCurves& curves, size_t i) {
    // Every value in tenths with its decimal, so that the columns read alike;
    // under a comma separator the values are parted by semicolons.
    auto value = [](double E) {
        // NaN marks a distance where the curve has no value; it gets a word and never reaches the
        // rounding.
        if (std::isnan(E)) return QCoreApplication::translate("chartwords", "нет");
        QString text = Number(RoundToTenth(E));
        // A whole number such as "54" becomes "54,0" or "54.0", by the separator. An infinite
        // value is left as it is, since a decimal after it would make no sense.
        if (std::isfinite(E) && !text.contains(Text(DecimalSeparator())))
            text += Text(DecimalSeparator()) + QLatin1Char('0');
        return text;
    };
    // With a comma in both roles two values would run together, as in "54,3,   60,1".
    const QString between =
        (DecimalSeparator() == "," ? QStringLiteral(";") : QStringLiteral(",")) +
        QStringLiteral("   ");
    bool unphysical = false;
    // Each stretch is open at its near end and closed at its far end: for one from 10 to 20 km the
    // distance 10 is not marked, while 20 is. One matching stretch is enough.
    for (const auto& [from, to] : curves.unphysical)
        unphysical = unphysical || (curves.R[i] > from && curves.R[i] <= to);
    // GridDistanceText takes the grid index, not the distance. When there is no P.1546-6 curve,
    // its value goes together with the separator before it. The closing remark concerns the first
    // value alone.
    return QStringLiteral("R = ") + Text(GridDistanceText(i)) +
           QCoreApplication::translate("chartwords", " км:   Eреальн. = ") +
           value(curves.Ereal[i]) + between +
           QCoreApplication::translate("chartwords", "Eсвоб. = ") + value(curves.Efree[i]) +
           (curves.Ep1546.empty()
                ? QString()
                : between + QStringLiteral("P.1546-6 = ") + value(curves.Ep1546[i])) +
           QCoreApplication::translate("chartwords", " дБмкВ/м") +
           (unphysical
                ? QCoreApplication::translate("chartwords", "   (Eреальн. здесь без физ. смысла)")
                : QString());
}

// An index outside the list takes the nearest end: -1 gives the first name and 7 the last, so the
// array is never read beyond its four entries.
QString EnvironmentName(int index) {
    return QCoreApplication::translate("chartwords", kEnvironmentNames[std::clamp(index, 0, 3)]);
}

QString P1546WarningText(p1546::Warning warning) {
    switch (warning) {
        case p1546::Warning::FrequencyOutOfRange:
            return QCoreApplication::translate("chartwords",
                                               "частота вне 30–4000 МГц: кривые экстраполированы");
        case p1546::Warning::H1Limited:
            return QCoreApplication::translate("chartwords",
                                               "h1 выше 3000 м: кривые взяты для h1 = 3000 м");
        case p1546::Warning::SeaH1Raised:
            return QCoreApplication::translate("chartwords",
                                               "h1 ниже 3 м на морской трассе: взято 3 м");
        case p1546::Warning::H1FromHeff:
            return QCoreApplication::translate(
                "chartwords", "без высоты подвеса над землей на трассе короче 15 км h1 = hэфф");
        case p1546::Warning::ClutterHeightRaised:
            return QCoreApplication::translate("chartwords",
                                               "приведенная высота застройки ниже 1 м: взят 1 м");
    }
    // Reached only by a value that none of the cases names. Leaving out a default label lets the
    // compiler warn when a new enumerator has no text here.
    return QString();
}

QString P1546Times() {
    QStringList times;
    for (const double t : kP1546Times) times << Number(t);
    // Taking the last item off leaves the rest for the commas: of 50, 10 and 1 the join sees "50,
    // 10", and "1" follows the conjunction. The list of times needs at least two entries for the
    // phrase to read.
    const QString last = times.takeLast();
    return times.join(QStringLiteral(", ")) + QCoreApplication::translate("chartwords", " и ") +
           last;
}

QString P1546CurveName(const ChartCurves& curves, int environment) {
    // A note takes the place of the surroundings, so the environment index counts only while the
    // note is empty.
    return curves.p1546Note.empty()
               ? QStringLiteral("P.1546-6 (") + EnvironmentName(environment) + QStringLiteral(")")
               : QStringLiteral("P.1546-6: ") + Text(curves.p1546Note);
}

QString P1546TimeCurveName(const ChartP1546TimeCurve& curve) {
    // A note, if there is one, follows the percentage after a colon; otherwise the entry ends at
    // the % sign.
    return QStringLiteral("t = ") + Number(curve.t) + QStringLiteral(" %") +
           (curve.note.empty() ? QString() : QStringLiteral(": ") + Text(curve.note));
}

// Reports in a fixed order: first an unreadable threshold, then missing curves, then both methods
// side by side. A full line reads "Радиус зоны: 12,5 км (формулы), 10 км (P.1546); снова выше
// порога: 20–25 км (формулы)".
QString RadiusText(const std::optional<double>& threshold, const ChartCurves& curves,
                   const ChartCoverage& formulas, const ChartCoverage& p1546) {
    QString text = QCoreApplication::translate("chartwords", "Радиус зоны: ");
    // Only the presence of the threshold is tested; its value is not used, because both coverages
    // arrive already computed.
    if (!threshold) return text + QCoreApplication::translate("chartwords", "порог — не число");
    if (!curves.HasCurves()) return text + QCoreApplication::translate("chartwords", "нет кривых");
    // As polemer-cli writes a radius: 0 when 1 km is not covered.
    auto radius = [](const ChartCoverage& c) {
        return (c.radius ? Number(*c.radius) : QStringLiteral("0")) +
               QCoreApplication::translate("chartwords", " км");
    };
    auto stretches = [](const ChartCoverage& c) {
        QStringList list;
        for (const auto& [from, to] : c.stretches)
            list << Number(from) + QStringLiteral("–") + Number(to) +
                        QCoreApplication::translate("chartwords", " км");
        return list.join(QStringLiteral(", "));
    };
    // The two methods show their absence differently: P.1546 by an empty Ep1546, the formulas by a
    // realNote that is not empty.
    const bool byP1546 = !curves.Ep1546.empty();
    // The radius line stays on one line, so line breaks in the formulas' note turn into spaces.
    // The replacement works on the temporary string from Text and leaves the curves' note
    // untouched.
    text += (curves.realNote.empty()
                 ? radius(formulas) + QCoreApplication::translate("chartwords", " (формулы), ")
                 : QCoreApplication::translate("chartwords", "нет (формулы: ") +
                       Text(curves.realNote).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                       QStringLiteral("), ")) +
            (byP1546 ? radius(p1546) + QStringLiteral(" (P.1546)")
                     : QCoreApplication::translate("chartwords", "нет (P.1546: ") +
                           Text(curves.p1546Note) + QStringLiteral(")"));
    // Commas part the stretches of one method and semicolons part the methods, so each label in
    // brackets covers the whole group before it. With no farther stretches the tail is left out.
    QStringList farther;
    if (!formulas.stretches.empty())
        farther << stretches(formulas) + QCoreApplication::translate("chartwords", " (формулы)");
    if (!p1546.stretches.empty()) farther << stretches(p1546) + QStringLiteral(" (P.1546)");
    if (!farther.isEmpty())
        text += QCoreApplication::translate("chartwords", "; снова выше порога: ") +
                farther.join(QStringLiteral("; "));
    return text;
}

QStringList CoverageNoteTexts(const std::vector<StretchNote>& notes, const ChartCurves& curves) {
    QStringList texts;
    for (const StretchNote& note : notes) {
        // A stretch that starts at grid index 0 is the radius itself, so only its far end is
        // named; any other is given by both ends. The indices must belong to the R of these
        // curves.
        const QString stretch = note.first == 0
                                    ? QCoreApplication::translate("chartwords", "радиус ") +
                                          Number(curves.R[note.last]) +
                                          QCoreApplication::translate("chartwords", " км")
                                    : QCoreApplication::translate("chartwords", "участок ") +
                                          Number(curves.R[note.first]) + QStringLiteral("–") +
                                          Number(curves.R[note.last]) +
                                          QCoreApplication::translate("chartwords", " км");
        switch (note.kind) {
            case StretchNote::Kind::BeginsAtStep:
                // A line-of-sight bound is rounded to tenths before it is written; any other bound
                // is written in full.
                texts << QCoreApplication::translate("chartwords", "формулы: ") + stretch +
                             QCoreApplication::translate("chartwords",
                                                         " начинается на скачке формул, на ") +
                             (note.lineOfSight ? QCoreApplication::translate(
                                                     "chartwords", "расстоянии прямой видимости ") +
                                                     Number(RoundToTenth(note.bound))
                                               : Number(note.bound)) +
                             QCoreApplication::translate("chartwords", " км");
                break;
            case StretchNote::Kind::ReachesNoLaw:
                // noLaw is a grid index, turned into a distance by GridDistanceText, whereas bound
                // above is already in km.
                texts << QCoreApplication::translate("chartwords", "формулы: ") + stretch +
                             QCoreApplication::translate("chartwords", " доходит до ") +
                             Text(GridDistanceText(note.noLaw)) +
                             QCoreApplication::translate("chartwords",
                                                         " км, где значения без физ. смысла");
                break;
        }
    }
    return texts;
}

QStringList MethodNotes(const ChartCurves& curves, const FieldStrengthInputs& in,
                        const QStringList& coverageNotes) {
    QStringList notes;
    // Comes before the test for curves, so that maths errors are told even when no curve could be
    // drawn.
    if (!curves.mathReports.empty()) {
        QString reports =
            QCoreApplication::translate("chartwords", "Ошибки математических функций:");
        for (const std::string& report : curves.mathReports)
            reports += QLatin1Char(' ') + Text(report);
        notes << reports;
    }
    // Without curves the list ends here, and the coverage notes passed in are dropped too.
    if (!curves.HasCurves()) return notes;
    if (!curves.failure.empty())
        notes << QCoreApplication::translate("chartwords", "формулы: ") + Text(curves.failure) +
                     QCoreApplication::translate("chartwords", " от ") + Number(curves.failureR) +
                     QCoreApplication::translate("chartwords", " км: там нет кривой Eреальн.");
    if (!curves.realNote.empty())
        notes << QCoreApplication::translate("chartwords", "формулы: ") +
                     Text(curves.realNote).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A warning that holds at a single distance has equal ends and shows one number: "(5 км)"
    // against "(5–12 км)".
    for (const ChartP1546Warning& w : curves.p1546Warnings)
        notes << QStringLiteral("P.1546: ") + P1546WarningText(w.warning) + QStringLiteral(" (") +
                     Number(w.from) +
                     (w.to > w.from ? QStringLiteral("–") + Number(w.to) : QString()) +
                     QCoreApplication::translate("chartwords", " км)");
    // The formulas' percentage laws hold from 1 % to 99 %.
    for (const auto& [text, what] :
         {std::pair{in.locations, QT_TRANSLATE_NOOP("chartwords", "мест")},
          {in.time, QT_TRANSLATE_NOOP("chartwords", "времени")}}) {
        // Stays empty in two cases, when the percentage needs no replacement and when its text
        // cannot be read; neither gives a note.
        std::optional<int> takenAs;
        try {
            takenAs = PercentageTakenAs(TruncToInt(TextToReal(text)));
        } catch (const EFailure&) {
        }
        // The note quotes the percentage as typed beside the whole number used instead. The word
        // in `what` was only marked for translation in the list above and is translated here.
        if (takenAs)
            notes << QCoreApplication::translate("chartwords", "формулы: % ") +
                         QCoreApplication::translate("chartwords", what) + QLatin1Char(' ') +
                         Text(text) +
                         QCoreApplication::translate("chartwords",
                                                     " вне 1–99 %, где законы формул: взято ") +
                         QString::number(*takenAs) + QStringLiteral(" %");
    }
    notes << coverageNotes;
    return notes;
}

QString InputsLine(const ChartCurves& curves, const FieldStrengthInputs& in, int environment,
                   const QString& sigma, const QString& threshold) {
    // The frequency of the curves comes first; when they hold none above zero, that of the chosen
    // band stands in.
    const double f =
        curves.frequencyMHz > 0 ? curves.frequencyMHz : BandFrequency(ParseBand(in.band));
    // Heights, percentages, sigma and threshold appear as typed, even if they do not read as
    // numbers; only the frequency and the power are formatted here. Without curves the power is a
    // dash, and a sigma that is blank or all spaces drops out with its label and unit.
    return QStringLiteral("f = ") + Number(f) +
           QCoreApplication::translate("chartwords", " МГц, Pэфф. = ") +
           (curves.HasCurves() ? Number(curves.ERP) : QStringLiteral("—")) +
           QCoreApplication::translate("chartwords", " дБкВт, h1 = ") + Text(in.txHeight) +
           QCoreApplication::translate("chartwords", " м, h2 = ") + Text(in.rxHeight) +
           QCoreApplication::translate("chartwords", " м, места ") + Text(in.locations) +
           QCoreApplication::translate("chartwords", " %, время ") + Text(in.time) +
           QStringLiteral(" %, ") + EnvironmentName(environment) +
           (sigma.trimmed().isEmpty()
                ? QString()
                : QCoreApplication::translate("chartwords", ", σ мест ") + sigma +
                      QCoreApplication::translate("chartwords", " дБ")) +
           QCoreApplication::translate("chartwords", ", порог ") + threshold +
           QCoreApplication::translate("chartwords", " дБмкВ/м");
}

}  // namespace chartwords
