/*
 * Gives the display text of a postage kind, compares two letter recipients, and writes the postal
 * fields of one letter into an XML node supplied by the caller. The three operations are
 * independent of one another and leave the objects they read unchanged.
 */
#include "printing/engine/DestinatairesCourrier.h"

#include "serialisation/documents/XMLUtils.h"

String TexteAffranchissement(TypeAffranchissementMailevaNorvane AAffranchissement) {
  switch (AAffranchissement) {
    case AMNV_LETTRE_GRAND_COMPTE:
      return LoadResString(SAffranchissementLettreGrandCompte);
    case AMNV_ECOPLI_GRAND_COMPTE:
      return LoadResString(SAffranchissementEcopliGrandCompte);
    case AMNV_LETTRE_VERTE:
      return LoadResString(SAffranchissementLettreVerte);
    case AMNV_ECOPLI_ECONOMIQUE:
      return LoadResString(SAffranchissementEcopliEconomique);
    case AMNV_STD_LETTRE_PRIORITAIRE:
      return LoadResString(SAffranchissementStdLettrePrioritaire);
  }
  // Reached only for a value outside the five kinds, such as one cast from a number. The switch
  // has no default label, so a compiler that warns about unhandled enumerators can point out a
  // newly added kind.
  return String();
}

// The fields are compared one by one, so a field added to the struct counts only once it is added
// here too. Two recipients that differ in ChampsMaileva alone, for instance by postage, are equal.
bool TypeDestinataireImpressionCourrier::Equals(const TypeDestinataireImpressionCourrier& o) const {
  return GenreIndividu == o.GenreIndividu && Nom == o.Nom && NumeroRessource == o.NumeroRessource &&
         GenreCible == o.GenreCible && NomCible == o.NomCible && NomClasseCible == o.NomClasseCible &&
         NumeroCible == o.NumeroCible && EnvoyerMail == o.EnvoyerMail && NumeroSupport == o.NumeroSupport &&
         PremierePagePaysage == o.PremierePagePaysage && ClassDestinataire == o.ClassDestinataire;
}

void TypeDestinataireMaileva::SaveToXMLNode(TDomNoeud ANoeud) const {
  using X = TXMLUtils;
  X::AjouterNoeudTexte(ANoeud, u"Civ", Civ);
  X::AjouterNoeudTexte(ANoeud, u"Nom", Nom);
  X::AjouterNoeudTexte(ANoeud, u"Prenom", Prenom);
  X::AjouterNoeudTexte(ANoeud, u"Civ2", Civ2);
  X::AjouterNoeudTexte(ANoeud, u"Nom2", Nom2);
  X::AjouterNoeudTexte(ANoeud, u"Prenom2", Prenom2);
  X::AjouterNoeudTexte(ANoeud, u"NomEntite", NomEntite);
  X::AjouterNoeudTexte(ANoeud, u"AdrLigne1", AdresseLigne1);
  X::AjouterNoeudTexte(ANoeud, u"AdrLigne2", AdresseLigne2);
  X::AjouterNoeudTexte(ANoeud, u"AdrLigne3", AdresseLigne3);
  X::AjouterNoeudTexte(ANoeud, u"AdrLigne4", AdresseLigne4);
  X::AjouterNoeudTexte(ANoeud, u"CP", CodePostal);
  X::AjouterNoeudTexte(ANoeud, u"Ville", Ville);
  if (!Pays.empty()) X::AjouterNoeudTexte(ANoeud, u"Pays", Pays);
  X::AjouterNoeudBool(ANoeud, u"Coul", EnCouleur);
  X::AjouterNoeudBool(ANoeud, u"Reduc", AvecReduction);
  X::AjouterNoeudBool(ANoeud, u"FPaysage", FormatPaysage);
  X::AjouterNoeudBool(ANoeud, u"RV", RectoVerso);
  X::AjouterNoeudBool(ANoeud, u"PND", PND);
  // Written as the enumerator's number, so AMNV_LETTRE_VERTE gives 2; renumbering the kinds would
  // change what the XML says.
  X::AjouterNoeudCard(ANoeud, u"Affranchissement", Affranchissement);
  X::AjouterNoeudBool(ANoeud, u"AjusterAffranchissement", AjusterAffranchissement);
  X::AjouterNoeudBool(ANoeud, u"AjoutPageGarde", AjoutPageDeGarde);
  X::AjouterNoeudCard(ANoeud, u"NPages", NombrePages);
  X::AjouterNoeudTexte(ANoeud, u"Email", Email);
  X::AjouterNoeudBool(ANoeud, u"Destinataire2AAfficherEnPremier", Destinataire2AAfficherEnPremier);
}
