// The recipient of a printed letter and the postal fields of one letter,
// with the postage kinds and their display texts.
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TDomNoeud;

enum TypeAffranchissementMailevaNorvane : uint8_t {
  AMNV_LETTRE_GRAND_COMPTE = 0,
  AMNV_ECOPLI_GRAND_COMPTE = 1,
  AMNV_LETTRE_VERTE = 2,
  AMNV_ECOPLI_ECONOMIQUE = 3,
  AMNV_STD_LETTRE_PRIORITAIRE = 4,
};

NV_RESOURCESTRING(SAffranchissementLettreGrandCompte, u"Envoi Courant J+3");
NV_RESOURCESTRING(SAffranchissementEcopliGrandCompte, u"Envoi Economique J+4");
NV_RESOURCESTRING(SAffranchissementLettreVerte, u"Lettre Verte J+3");
NV_RESOURCESTRING(SAffranchissementEcopliEconomique, u"Ecopli Economique J+4");
NV_RESOURCESTRING(SAffranchissementStdLettrePrioritaire, u"Lettre Verte J+3");

// The display text of a postage kind ("" for a value outside the kinds).
String TexteAffranchissement(TypeAffranchissementMailevaNorvane AAffranchissement);

struct TypeDestinataireMaileva {
  String Civ, Nom, Prenom;
  String Civ2, Nom2, Prenom2;
  String NomEntite;
  String AdresseLigne1, AdresseLigne2, AdresseLigne3, AdresseLigne4;
  String CodePostal, Ville, Pays;
  bool Destinataire2AAfficherEnPremier = false;
  bool EnCouleur = false;
  bool AvecReduction = false;
  bool FormatPaysage = false;
  bool RectoVerso = false;
  bool PND = false;
  TypeAffranchissementMailevaNorvane Affranchissement = AMNV_LETTRE_GRAND_COMPTE;
  uint32_t NombrePages = 0;
  String Email;
  bool AjusterAffranchissement = false;
  bool AjoutPageDeGarde = false;

  // The postal fields as child elements of ANoeud, in the letter's order
  // (an empty text gives an empty element; "Pays" only when not empty).
  void SaveToXMLNode(TDomNoeud ANoeud) const;
};

struct TypeDestinataireImpressionCourrier {
  int32_t GenreIndividu = 0;
  String Nom;
  uint32_t NumeroRessource = 0;
  int32_t GenreCible = 0;
  String NomCible;
  String NomClasseCible;
  uint32_t NumeroCible = 0;
  bool EnvoyerMail = false;
  uint32_t NumeroSupport = 0;
  bool PremierePagePaysage = false;
  // The class of the recipient's object (its type's name; empty when none).
  String ClassDestinataire;
  TypeDestinataireMaileva ChampsMaileva;

  // Every field but the postal ones.
  bool Equals(const TypeDestinataireImpressionCourrier& AAutre) const;
};
