/*
 * Creates columns for the screens and ties them to a grid. The panel variants set the grid, let
 * the base class create the column, then add it to the grid and look into the shared objects. The
 * two others add it nowhere: one asks a utility passed by the caller, the other finds its utility
 * among shared interfaces and keeps it. The grid pointer is settled once, since the shared objects
 * fill it only while it is empty.
 */
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"

#include "grid/panel/NVSkinListe.h"

// With a null panel the column is added nowhere, but it may still receive a grid pointer from the
// shared objects.
void TNVInfoColonneClientGraphique::AjouterALaListe(TNVSkinListe* AListe, TObjetsColonne& AObjets) {
  if (AListe) AListe->Liste()->AjouterColonne(this);
  RecupererObjets(AObjets);
}

void TNVInfoColonneClientGraphique::CreateNom(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom,
                                              int32_t ALargeur, StringView ADefaultHintCelluleTitre) {
  // The panel's grid is set first, so it wins over any panel found later among the shared objects.
  OstraStringList = AListe ? AListe->Liste() : nullptr;
  CreateNomLargeur(ANom, ALargeur, ADefaultHintCelluleTitre);
  AjouterALaListe(AListe, AObjets);
}

void TNVInfoColonneClientGraphique::CreateTitre(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom,
                                                StringView ATitreCourt, StringView ATitreLong, int32_t ALargeur,
                                                StringView ADefaultHintCelluleTitre, bool AToujoursVisible,
                                                forms::TPicture* AImage) {
  OstraStringList = AListe ? AListe->Liste() : nullptr;
  CreateTitreLargeur(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre, AToujoursVisible, AImage);
  AjouterALaListe(AListe, AObjets);
}

void TNVInfoColonneClientGraphique::CreateNbChr(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom,
                                                StringView ATitreCourt, StringView ATitreLong,
                                                StringView ADefaultHintCelluleTitre, int32_t ANombreDefaultChar,
                                                bool AToujoursVisible, forms::TPicture* AImage) {
  OstraStringList = AListe ? AListe->Liste() : nullptr;
  CreateTitreNbChr(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre, ANombreDefaultChar, AToujoursVisible,
                   AImage);
  AjouterALaListe(AListe, AObjets);
}

void TNVInfoColonneClientGraphique::CreateUtil(TNorvaneListe* AListe, StringView ANom,
                                               IUtilitaireAffichageColonneStr* AUtilitaireColonne,
                                               TObjetsColonne& AObjets) {
  OstraStringList = AListe;
  const String nom(ANom);
  // Titles, width, hint and image are all requested by column name. Without a utility the column
  // still exists, with empty titles and zero width.
  if (AUtilitaireColonne) {
    CreateTitreLargeur(nom, AUtilitaireColonne->TitreCourt(nom), AUtilitaireColonne->TitreLong(nom),
                       AUtilitaireColonne->LargeurDPI96(nom), AUtilitaireColonne->HintTitre(nom),
                       AUtilitaireColonne->ToujoursVisible(nom), AUtilitaireColonne->ImageTitre(nom));
    ChaineLargeurInitialeUC = AUtilitaireColonne->ChaineLargeurInitiale(nom);
  } else {
    CreateTitreLargeur(nom, u"", u"", 0, u"", false, nullptr);
  }
  RecupererObjets(AObjets);
}

void TNVInfoColonneClientGraphique::CreateIO(StringView ANom, TObjetsColonne& AObjets,
                                             const TInterfacesColonne& AInterfaces) {
  Initialiser();
  Nom = String(ANom);
  // No constructor of the base ran: nothing is granted before the utility says so.
  Autorisee = false;
  SetEditable(false);
  Largeur = 0;
  FLargeurDefautDPI96 = 0;
  // Both lookups come before the test on FUtilColStr, because the second is what fills it.
  RecupererObjets(AObjets);
  RecupererInterfaces(AInterfaces);
  if (!FUtilColStr) return;
  const String nom(ANom);
  CreateTitreLargeur(nom, FUtilColStr->TitreCourt(nom), FUtilColStr->TitreLong(nom), FUtilColStr->LargeurDPI96(nom),
                     FUtilColStr->HintTitre(nom), FUtilColStr->ToujoursVisible(nom), FUtilColStr->ImageTitre(nom));
  // The utility's answer replaces the refusal set above.
  SetEditable(FUtilColStr->Editable(nom));
  ChaineLargeurInitialeUC = FUtilColStr->ChaineLargeurInitiale(nom);
}

void TNVInfoColonneClientGraphique::RecupererObjets(TObjetsColonne& AObjets) {
  auto it = AObjets.find(ClasseDe<TNVSkinListe>());
  // A missing or null entry changes nothing, and neither does a column that already has its grid.
  if (it == AObjets.end() || !it->second || OstraStringList) return;
  // The static cast relies on the map's rule: the object filed under a class is of that class.
  OstraStringList = static_cast<TNVSkinListe*>(it->second)->Liste();
}

void TNVInfoColonneClientGraphique::RecupererInterfaces(const TInterfacesColonne& AInterfaces) {
  if (AInterfaces.empty()) return;
  auto it = AInterfaces.find(IUtilitaireAffichageColonneStr::IID);
  // Without a matching entry, a utility obtained earlier stays in place.
  if (it == AInterfaces.end()) return;
  FUtilColStr = QueryRef<IUtilitaireAffichageColonneStr>(it->second);
}
