/*
 * Holds the contact details of the company serving each distribution country and fills one record
 * from them. RemplirInfosNorvane asks the application for its country, EntreePays picks the entry
 * and Entree builds the record; the data-protection address comes from a second switch,
 * AdresseServiceWebRGPD, and is added last. A new country therefore has to be entered in both
 * switches when the maker's service covers it. Nothing is cached: each call builds the record
 * anew.
 */
#include "assistance/contact/InfosNorvane.h"

#include <initializer_list>
#include <utility>

#include "application/information/ImplInformationApplication.h"
#include "application/information/ProduitsNorvane.h"

namespace {

// The maker's HTTPS host of its web services.
constexpr const char16_t* kHoteServicesWeb = u"https://services.norvane.fr";
// The maker's support web service, for the countries it serves itself.
constexpr const char16_t* kUrlAssistanceNorvane = u"https://assistance.norvane.fr/assistance/v1/";
constexpr const char16_t* kSiteMentionsLegales = u"https://www.norvane.fr/mentions-legales";

using TAdressesProduits = std::initializer_list<std::pair<TypeProduitNorvane, const char16_t*>>;

// The maker's own support addresses, the same from every country it serves.
const TAdressesProduits kAdressesNorvane = {
    {PNV_MARVO, u"assistance.marvo@norvane.fr"},   {PNV_OSTRA, u"assistance.ostra@norvane.fr"},
    {PNV_PELION, u"assistance.pelion@norvane.fr"}, {PNV_TS, u"assistance.tessaro@norvane.fr"},
    {PNV_PELIONPRIM, u"assistance.pelion@norvane.fr"}, {PNV_CONSOLEHEBTS, u"assistance.tessaro@norvane.fr"},
    {PNV_CONSOLEHEBPEL, u"assistance.pelion@norvane.fr"}, {PNV_CONSOLEHEBPELPRIM, u"assistance.pelion@norvane.fr"},
    {PNV_CONSOLEHEBOSTRA, u"assistance.ostra@norvane.fr"},
};

// Fills one record from literals. The legal-notice page is set here rather than passed, so it is
// the same for the maker and for the distributors; UrlServiceWebRGPD is left for
// RemplirInfosNorvane to add.
TypeInfosNorvane Entree(const char16_t* ANom, const char16_t* AAdresse1, const char16_t* AAdresse2,
                        const char16_t* ASiteWeb, const char16_t* ATelephone, const char16_t* AFax,
                        TAdressesProduits AAdresses, const char16_t* AUrlAssistance) {
  TypeInfosNorvane r;
  r.Nom = ANom;
  r.Adresse1 = AAdresse1;
  r.Adresse2 = AAdresse2;
  r.SiteWEB = ASiteWeb;
  r.Telephone = ATelephone;
  r.Fax = AFax;
  // The product's enumeration value is the index into the array; a product missing from the list
  // keeps its empty string, which means not supported.
  for (const auto& [produit, adresse] : AAdresses) r.AdresseMailZIR[produit] = adresse;
  r.SiteWEBML = kSiteMentionsLegales;
  r.UrlAssistance = AUrlAssistance;
  return r;
}

// The maker itself, seen from abroad: international numbers, the country's
// name as the second address line.
TypeInfosNorvane NorvaneEtranger(const char16_t* APays) {
  return Entree(u"NORVANE", u"12 rue des Tanneurs, 67000 Strasbourg", APays, u"http://www.norvane.fr",
                u"+33 3 88 00 12 34", u"+33 3 88 00 12 35", kAdressesNorvane, kUrlAssistanceNorvane);
}

// Values the switch does not name reach the empty record at the end, where even the legal-notice
// page is blank.
TypeInfosNorvane EntreePays(TypePaysDistribution APays) {
  switch (APays) {
    case FRANCE:
      return Entree(u"NORVANE", u"", u"12 rue des Tanneurs - 67000 Strasbourg", u"http://www.norvane.fr",
                    u"03 88 00 12 34", u"03 88 00 12 35", kAdressesNorvane, kUrlAssistanceNorvane);
    case SUISSE: return NorvaneEtranger(u"Suisse");
    case ALLEMAGNE: return NorvaneEtranger(u"Allemagne");
    case ANGLETERRE: return NorvaneEtranger(u"Angleterre");
    case MAROC: return NorvaneEtranger(u"Maroc");
    case USA:
      // Not built by NorvaneEtranger, because the site differs and the country is already in the
      // address line, the first line staying empty.
      return Entree(u"NORVANE", u"", u"12 rue des Tanneurs, 67000 Strasbourg, France", u"http://www.norvane.com",
                    u"+33 3 88 00 12 34", u"+33 3 88 00 12 35", kAdressesNorvane, kUrlAssistanceNorvane);
    case ITALIE:
      return Entree(u"NORVANE ITALIA S.r.l.", u"Via dei Mille 18", u"10123 Torino", u"http://www.norvane.it",
                    u"011 555 01 23", u"011 555 01 24",
                    {{PNV_OSTRA, u"assistenza.ostra@norvane.it"}, {PNV_TS, u"assistenza.tessaro@norvane.it"},
                     {PNV_CONSOLEHEBTS, u"assistenza.tessaro@norvane.it"},
                     {PNV_CONSOLEHEBOSTRA, u"assistenza.ostra@norvane.it"}},
                    u"https://assistenza.norvane.it/assistance/v1/");
    case BELGIQUE:
      // The distributor supports three products here; the other products' mail addresses stay
      // empty, and so does the support service's address.
      return Entree(u"EDUSOFT BENELUX", u"Rue de la Loi 42", u"1040 Bruxelles", u"http://www.edusoft.be",
                    u"02 555 40 40", u"02 555 40 41",
                    {{PNV_MARVO, u"support@edusoft.be"}, {PNV_PELION, u"support@edusoft.be"},
                     {PNV_TS, u"support@edusoft.be"}},
                    u"");
    case PAYSBAS:
      return Entree(u"SCHOOLDATA NEDERLAND B.V.", u"Keizersgracht 101", u"1015 CJ Amsterdam",
                    u"http://www.schooldata.nl", u"020 555 77 00", u"020 555 77 01",
                    {{PNV_PELION, u"helpdesk@schooldata.nl"}, {PNV_TS, u"helpdesk@schooldata.nl"}}, u"");
    case CANADA:
      return Entree(u"LOGICIELS SCOLAIRES DU QUÉBEC INC.", u"1200 boulevard René-Lévesque Ouest",
                    u"Montréal (Québec) H3B 4W8", u"http://www.logicielsscolaires.ca", u"514 555-0190",
                    u"514 555-0191", {{PNV_PELION, u"soutien@logicielsscolaires.ca"}}, u"");
  }
  return {};
}

}  // namespace

String AdresseServiceWebRGPD(TypePaysDistribution APays) {
  // The path differs by the branch serving the country, not by its language: the countries served
  // by the maker itself share one address, Germany and the United States included. The default
  // also takes unknown values.
  switch (APays) {
    case FRANCE:
    case SUISSE:
    case ALLEMAGNE:
    case ANGLETERRE:
    case MAROC:
    case USA: return String(kHoteServicesWeb) + u"/FR/InterventionZIRClient.asmx";
    case ITALIE: return String(kHoteServicesWeb) + u"/IT/InterventionZIRClient.asmx";
    default: return String();
  }
}

void RemplirInfosNorvane(TypeInfosNorvane& AInfos, IInformationApplication* AInformationApplication) {
  // Cleared before the test, so a caller reusing a record does not keep the details of an earlier
  // country when there is no application.
  AInfos = TypeInfosNorvane{};
  if (!AInformationApplication) return;
  const TypePaysDistribution pays = AInformationApplication->GetPaysDistribution();
  AInfos = EntreePays(pays);
  // Added after EntreePays, whose assignment replaces the whole record and would wipe it.
  AInfos.UrlServiceWebRGPD = AdresseServiceWebRGPD(pays);
}

void UrlTelechargementMiseAJour(String& AUrl, IInformationApplication* AInformationApplication, StringView ADrapeau) {
  AUrl = UrlRedirectionSiteApplication(AInformationApplication, u"TelechMAJ",
                                       LoadResString(SLangueTextesIntegresCode2), ADrapeau);
}
