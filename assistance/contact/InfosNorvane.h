// The maker's contact details by distribution country: who serves the
// country (the maker, its Italian branch or a distributor), its postal
// address, numbers, support mail addresses by product, web sites, and the
// addresses of the maker's support and data-protection web services. The
// values are constant data; RemplirInfosNorvane fills one record for the
// country of an application.
#pragma once

#include <array>

#include "application/information/I_InformationApplication.h"
#include "platform/core/Strings.h"

struct TypeInfosNorvane {
  String Nom;
  // For FRANCE and USA the first line is empty.
  String Adresse1;
  String Adresse2;
  String SiteWEB;
  // National format at home, international format abroad.
  String Telephone;
  String Fax;
  // The support service's mail address for each product; empty for a product
  // the company does not support.
  std::array<String, NvEnumCount(static_cast<TypeProduitNorvane*>(nullptr))> AdresseMailZIR;
  String SiteWEBML;
  // Empty where a distributor serves the country: the support web service's
  // client then uses its built-in address.
  String UrlAssistance;
  String UrlServiceWebRGPD;
};

// Clears the record, then fills it for the application's distribution country;
// a country outside the table (or no application) leaves every field empty.
void RemplirInfosNorvane(TypeInfosNorvane& AInfos, IInformationApplication* AInformationApplication);
// The data-protection intervention web service of a country; empty for the
// countries served by a distributor.
String AdresseServiceWebRGPD(TypePaysDistribution APays);
// The address the update-download action opens: the site's redirection page
// "TelechMAJ" in the running translation's language, with the flag given.
void UrlTelechargementMiseAJour(String& AUrl, IInformationApplication* AInformationApplication, StringView ADrapeau);
