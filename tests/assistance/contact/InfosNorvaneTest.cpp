// The maker's contact record by distribution country: which fields are empty
// for which country, the support addresses by product, the data-protection
// service and the update-download address.
#include <gtest/gtest.h>

#include "assistance/contact/InfosNorvane.h"
#include "tests/assistance/AssistanceEssai.h"

using essai_assistance::Application;

namespace {

// One expected row per country. The flags describe the record after filling, and the test derives
// its checks from them.
struct CasPays {
  TypePaysDistribution pays;
  bool adresse1Vide;
  bool assistanceNorvane;  // the maker's support web service
  const char16_t* rgpd;    // the path of the data-protection service, or empty
};

}  // namespace

TEST(InfosNorvane, EachCountryHasItsDetailsAndItsServices) {
  const CasPays cas[] = {
      {FRANCE, true, true, u"/FR/InterventionZIRClient.asmx"},
      {ITALIE, false, false, u"/IT/InterventionZIRClient.asmx"},
      {BELGIQUE, false, false, u""},
      {SUISSE, false, true, u"/FR/InterventionZIRClient.asmx"},
      {PAYSBAS, false, false, u""},
      {ALLEMAGNE, false, true, u"/FR/InterventionZIRClient.asmx"},
      {ANGLETERRE, false, true, u"/FR/InterventionZIRClient.asmx"},
      {MAROC, false, true, u"/FR/InterventionZIRClient.asmx"},
      {CANADA, false, false, u""},
      {USA, true, true, u"/FR/InterventionZIRClient.asmx"},
  };
  // France's record is the reference: the countries served by the maker's support service must
  // carry exactly the same address as this one.
  TypeInfosNorvane france;
  RemplirInfosNorvane(france, Application(FRANCE).get());
  for (const CasPays& c : cas) {
    // Adds the country's numeric value to each failure inside the loop, which would otherwise not
    // tell which row was being checked.
    SCOPED_TRACE(static_cast<int>(c.pays));
    TypeInfosNorvane infos;
    infos.Nom = u"reste d'un appel précédent";
    RemplirInfosNorvane(infos, Application(c.pays).get());
    EXPECT_FALSE(infos.Nom.empty());
    EXPECT_EQ(infos.Adresse1.empty(), c.adresse1Vide);
    EXPECT_FALSE(infos.Adresse2.empty());
    EXPECT_FALSE(infos.SiteWEB.empty());
    EXPECT_FALSE(infos.Telephone.empty());
    EXPECT_FALSE(infos.Fax.empty());
    EXPECT_FALSE(infos.SiteWEBML.empty());
    // Italy needs its own case. Its row has assistanceNorvane false, yet its address is not empty:
    // false only means that it does not share France's.
    if (c.pays == ITALIE) {
      // The Italian branch: its own support web service.
      EXPECT_FALSE(infos.UrlAssistance.empty());
      EXPECT_NE(infos.UrlAssistance, france.UrlAssistance);
    } else {
      // Elsewhere the flag decides both ways. BELGIQUE has false and must have an empty address;
      // SUISSE has true and must have one, equal to France's.
      EXPECT_EQ(infos.UrlAssistance.empty(), !c.assistanceNorvane);
      if (c.assistanceNorvane) EXPECT_EQ(infos.UrlAssistance, france.UrlAssistance);
    }
    // The address is available from the record and from a separate function. The two must agree
    // for every row, including those without a service.
    EXPECT_EQ(infos.UrlServiceWebRGPD, AdresseServiceWebRGPD(c.pays));
    // The first character of an empty literal is its terminator, zero, so this tests for an empty
    // path without building a String. CANADA takes the else branch.
    if (c.rgpd[0]) {
      EXPECT_TRUE(infos.UrlServiceWebRGPD.starts_with(u"https://"));
      EXPECT_TRUE(infos.UrlServiceWebRGPD.ends_with(c.rgpd));
    } else {
      EXPECT_EQ(infos.UrlServiceWebRGPD, u"");
    }
  }
}

TEST(InfosNorvane, SupportAddressesFollowTheProduct) {
  // The same record is refilled for three countries in turn, so the empty values expected later
  // also show that nothing remains from the previous country.
  TypeInfosNorvane infos;
  RemplirInfosNorvane(infos, Application(FRANCE).get());
  EXPECT_FALSE(infos.AdresseMailZIR[PNV_TS].empty());
  EXPECT_EQ(infos.AdresseMailZIR[PNV_NONASSIGNE], u"");
  // Canada: one product only, not the console's: a support request starts with no recipient.
  RemplirInfosNorvane(infos, Application(CANADA).get());
  EXPECT_EQ(infos.AdresseMailZIR[PNV_TS], u"");
  int produits = 0;
  // Counts the non-empty addresses over the whole array, so an address filled for an unexpected
  // product would raise the total above 1.
  for (const String& a : infos.AdresseMailZIR) produits += a.empty() ? 0 : 1;
  EXPECT_EQ(produits, 1);
  // Belgium: a distributor, no support web service of the maker.
  RemplirInfosNorvane(infos, Application(BELGIQUE).get());
  EXPECT_EQ(infos.UrlAssistance, u"");
}

TEST(InfosNorvane, ACountryOutsideTheTableLeavesEveryFieldEmpty) {
  RefPtr<IInformationApplication> horsTable = Application(static_cast<TypePaysDistribution>(10));
  RefPtr<IInformationApplication> italie = Application(ITALIE);
  // Two inputs must give the same result: a country unknown to the table and no application
  // information at all. The cast gives both elements one type, without which the loop's list could
  // not be deduced.
  for (IInformationApplication* info : {horsTable.get(), static_cast<IInformationApplication*>(nullptr)}) {
    TypeInfosNorvane infos;
    // Filled with Italy's details first. The empty fields checked below therefore come from the
    // second call clearing them, not from a record that was blank from the start.
    RemplirInfosNorvane(infos, italie.get());
    RemplirInfosNorvane(infos, info);
    EXPECT_EQ(infos.Nom, u"");
    EXPECT_EQ(infos.Adresse1, u"");
    EXPECT_EQ(infos.Adresse2, u"");
    EXPECT_EQ(infos.SiteWEB, u"");
    EXPECT_EQ(infos.Telephone, u"");
    EXPECT_EQ(infos.SiteWEBML, u"");
    EXPECT_EQ(infos.UrlAssistance, u"");
    EXPECT_EQ(infos.UrlServiceWebRGPD, u"");
    for (const String& a : infos.AdresseMailZIR) EXPECT_EQ(a, u"");
  }
  EXPECT_EQ(AdresseServiceWebRGPD(static_cast<TypePaysDistribution>(10)), u"");
}

TEST(InfosNorvane, TheUpdateDownloadOpensTheSitesRedirectionInFrench) {
  // The country is Italy while the language expected in the address is "fr": the language does not
  // follow the country.
  RefPtr<IInformationApplication> info = Application(ITALIE);
  String url;
  UrlTelechargementMiseAJour(url, info.get(), u"essai");
  EXPECT_EQ(url, UrlRedirectionSiteApplication(info.get(), u"TelechMAJ", u"fr", u"essai"));
  // The equality above would still hold if both functions dropped the page or the language, so
  // these two parts are also looked for in the text itself.
  EXPECT_NE(url.find(u"page=TelechMAJ"), String::npos);
  EXPECT_NE(url.find(u"&lg=fr"), String::npos);
}
