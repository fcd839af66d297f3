// polemer-cli works out the decimal separator from the locale's name with a
// table of its own, the window asks Qt. For every locale Qt knows, and for
// names as they stand in LANG, the two must agree, so that an update of Qt
// cannot set the two programs apart unnoticed.
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "localeseparator.h"

namespace {

// The separator the window takes for a locale name, as at start-up.
std::string QtSeparator(const QString& name) {
    return QLocale(name).decimalPoint().toStdString();
}

void ExpectAgreement(const QString& name) {
    EXPECT_EQ(DecimalSeparatorForLocale(name.toStdString()), QtSeparator(name))
        << '"' << name.toStdString() << "\" (Qt reads it as " << QLocale(name).name().toStdString()
        << ")";
}

TEST(LocaleTable, AgreesWithQtOnEveryLocaleItKnows) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    std::set<QString> names;
    for (const QLocale& locale : locales) {
        names.insert(locale.name());
        names.insert(locale.bcp47Name());
    }
    for (const QString& name : names) ExpectAgreement(name);
}

TEST(LocaleTable, AgreesWithQtOnNamesAsTheyStandInTheEnvironment) {
    const char* const names[] = {
        // codesets and modifiers
        "ru_RU.UTF-8",
        "ru_RU.KOI8-R",
        "uk_UA.UTF-8",
        "be_BY@latin",
        "de_DE@euro",
        "sr_RS@latin",
        "ca_ES@valencia",
        "ru_RU.UTF-8@x_y",
        "C.UTF-8",
        // Swiss: German and Italian write a point, French a comma
        "de_CH.UTF-8",
        "it_CH.UTF-8",
        "fr_CH.UTF-8",
        "rm_CH.UTF-8",
        "de_LI.UTF-8",
        // Indian
        "en_IN.UTF-8",
        "hi_IN.UTF-8",
        "bn_IN.UTF-8",
        "ta_IN.UTF-8",
        "te_IN.UTF-8",
        "mr_IN.UTF-8",
        "ur_IN.UTF-8",
        "sd_IN.UTF-8",
        "ks_IN.UTF-8",
        "pa_IN.UTF-8",
        // Arabic script
        "ar_EG.UTF-8",
        "ar_SA.UTF-8",
        "ar_AE.UTF-8",
        "ar_MA.UTF-8",
        "ar_DZ.UTF-8",
        "ar_TN.UTF-8",
        "ar_LY.UTF-8",
        "fa_IR.UTF-8",
        "ps_AF.UTF-8",
        "ur_PK.UTF-8",
        "pa_PK.UTF-8",
        "ckb_IQ.UTF-8",
        "sd_PK.UTF-8",
        "uz_AF.UTF-8",
        "az_IR.UTF-8",
        // territories that write otherwise than the language's usual one
        "en_ZA.UTF-8",
        "en_DK.UTF-8",
        "en_SE.UTF-8",
        "es_MX.UTF-8",
        "es_US.UTF-8",
        "pt_BR.UTF-8",
        "pt_PT.UTF-8",
        "ms_BN.UTF-8",
        "sw_CD.UTF-8",
        // older codes, case and dashes
        "no_NO.UTF-8",
        "nb_NO",
        "ru-RU",
        "RU_ru",
        "sr_Latn_RS",
        // unknown names and the plain locales
        "C",
        "POSIX",
        "xx_YY",
        "_RU",
        "",
        "klingon",
        "zz",
    };
    for (const char* name : names) ExpectAgreement(QString::fromUtf8(name));
}

}  // namespace
