/*
 * Copies the look of the users list and of the backups list between column stores and an XML
 * settings document. Sauver goes through EcrireParametres and Charger through LireParametres; both
 * walk the same TypeColonneParametres lists, which pair each XML element name with its key in the
 * store, so a value comes back to the column it left. The family settings sit beside the stores,
 * as idents that are translated to table numbers through the loaded base at each call. Order
 * matters at the end: once LibererParametresListe has run, a save writes zeros for the family
 * settings.
 */
#include "userscreens/users/GestionASParametresAffichage.h"

#include <string>
#include <unordered_map>

#include "administration/entities/EntiteAdministrable.h"
#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "listparts/columns/PUSerialisationColonnes.h"
#include "platform/forms/core/Screen.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/objects/Type_ColonneSauvegardesEtArchives.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"

namespace parametres_affichage_utilisateurs {

constexpr const char16_t* kNoeudUtilisateurs = u"ParamsAffListeUtilisateurs";
// The spelling is part of the file format: writing and reading share this constant, and a
// corrected name would no longer find the sections already saved.
constexpr const char16_t* kNoeudSauvegardes = u"ParamsAffListeSauvergardes";
constexpr const char16_t* kDPI = u"DPI";
constexpr const char16_t* kColonneTri = u"ColonneTri";
constexpr const char16_t* kListeColonnes = u"ListeColonnes";
constexpr const char16_t* kRang = u"Rang";
constexpr const char16_t* kVisibilite = u"Visibilite";
constexpr const char16_t* kLargeur = u"Largeur";
constexpr const char16_t* kIdentFamilleUtiCumul = u"IdentFamilleUtiCumul";
constexpr const char16_t* kIdentFamilleUtiCourante = u"IdentFamilleUtiCourante";
constexpr const char16_t* kFamilleAvecCumul = u"FamilleAvecCumul";
constexpr int32_t kVersionNoeud = 1;
// The resolution at which the default widths are expressed, and the one assumed when there is no
// screen object.
constexpr int32_t kPPIReference = 96;
// ColonnesListeUtilisateurs casts 0 to 24 to TypeColonneUtilisateurs, so this count has to follow
// that enumeration.
constexpr int32_t kNombreColonnesUtilisateurs = 25;
constexpr int32_t kColonneFamilles = 16;
constexpr int32_t kColonneLogin = 1;
constexpr const char16_t* kPrefixeCleFamille = u"ColUtilisateurFamille";

// The first child element of that name, or null.
TDomNoeud Enfant(TDomNoeud ANoeud, StringView ANom) { return ANoeud ? ANoeud.EnfantNomme(ANom) : TDomNoeud(); }

// The first element child named after each column, in the columns' order
// (null where none is), found in one walk of the children that ends once
// every column has its element: asking the node for each column would walk
// them once per column.
std::vector<TDomNoeud> ElementsDesColonnes(TDomNoeud ANoeud, const std::vector<TypeColonneParametres>& AColonnes) {
  // The keys are views on the NomElement strings of AColonnes, which must therefore stay unchanged
  // while the map is in use.
  std::unordered_map<StringView, size_t> indices;
  indices.reserve(AColonnes.size());
  // emplace keeps the first index given for a name; the walk fills only that slot, and the last
  // loop copies it to the other columns of the same name.
  for (size_t i = 0; i < AColonnes.size(); ++i) indices.emplace(AColonnes[i].NomElement, i);
  std::vector<TDomNoeud> elements(AColonnes.size());
  // Counts distinct names, not columns: with a duplicate name, a count of columns would never
  // reach zero and the walk would not end early.
  size_t restants = indices.size();
  for (TDomNoeud e = ANoeud.PremierEnfant(); e && restants > 0; e = e.Suivant()) {
    if (!e.EstElement()) continue;
    const auto it = indices.find(e.Nom());
    // Skips unknown elements, such as the column of a family that has gone, and keeps the first of
    // several elements with one name.
    if (it == indices.end() || elements[it->second]) continue;
    elements[it->second] = e;
    --restants;
  }
  // Two columns of one name share its element.
  if (indices.size() < AColonnes.size())
    for (size_t i = 0; i < AColonnes.size(); ++i) elements[i] = elements[indices.at(AColonnes[i].NomElement)];
  return elements;
}

// Adds a child element holding the text and returns it. An empty text gives an element without a
// text node.
TDomNoeud AjouterTexte(TDomNoeud APere, StringView ANom, StringView ATexte) {
  TDomNoeud n = APere.CreerElement(ANom);
  if (!ATexte.empty()) n.AjouterEnfant(n.CreerTexte(ATexte));
  APere.AjouterEnfant(n);
  return n;
}

// Takes 64 bits so that both signed sizes and unsigned idents fit: the ident 4294967295 is written
// as such, not as -1.
String Entier(int64_t AValeur) { return FromUtf8(std::to_string(AValeur)); }
// Booleans as the class library writes them.
String Booleen(bool AValeur) { return AValeur ? u"-1" : u"0"; }

// An ident: a decimal text within 0..4294967295.
bool EssayerTexteEnIdent(StringView ATexte, uint32_t& AIdent) {
  // Parsing into 64 bits lets the range test see the real value: "4294967296" and "-1" are refused
  // instead of wrapping to 0 and 4294967295. AIdent is left as it was on failure.
  int64_t valeur = 0;
  if (!EssayerTexteEnInt64(ATexte, valeur) || valeur < 0 || valeur > UINT32_MAX) return false;
  AIdent = static_cast<uint32_t>(valeur);
  return true;
}

// A "DPI" child: its value when present (a bad text raises), 0 otherwise; a
// value of 0 or less is no resolution to convert from.
int32_t DPIDuNoeud(TDomNoeud ANoeud) {
  // LireColonne takes the 0 as "no usable resolution" and falls back to the default widths.
  TDomNoeud dpi = Enfant(ANoeud, kDPI);
  if (!dpi) return 0;
  const int32_t valeur = TexteEnInt32(dpi.Texte());
  return valeur > 0 ? valeur : 0;
}

}  // namespace parametres_affichage_utilisateurs
using namespace parametres_affichage_utilisateurs;

// ---- The personalisations

void TPersonnalisationsUtilisateurASTS::DeclarerPersonnalisations() {
  // Any list name: no mask.
  DeclarerPUMultiple(typeid(TPUSerialisationColonnes), {},
                     RefPtr<IInstanciateurPU>(New<TInstanciateurPUSerialisationColonnes>()));
}

IPersistanceColonnes* TPersonnalisationsUtilisateurASTS::Colonnes(const String& ANomListe) {
  TPUSerialisationColonnes* pu = GetPU<TPUSerialisationColonnes>({ANomListe}, false, true);
  return pu ? pu->Persistance() : nullptr;
}

// ---- The family settings

TParametresListeUtilisateurs::TParametresListeUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase)
    : TAvecInterfaces(true), FGestionBase(std::move(AGestionBase)) {}

// Looked up at each call rather than kept, so the answer follows whichever base is loaded now; the
// stored ident is not changed when the lookup gives 0.
uint32_t TParametresListeUtilisateurs::NumeroDeFamille(uint32_t AIdent) {
  if (AIdent == 0 || !FGestionBase) return 0;
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base || !base->Familles()) return 0;
  return base->Familles()->NumeroDIdent(AIdent);
}

// The reverse of NumeroDeFamille. As it needs the base, setting a family by number while none is
// loaded stores 0, which replaces the ident held before.
uint32_t TParametresListeUtilisateurs::IdentDeFamille(uint32_t ANumero) {
  if (ANumero == 0 || !FGestionBase) return 0;
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base || !base->Familles()) return 0;
  TypeFamilleBU famille;
  if (!base->Familles()->TryGetArticle(ANumero, famille)) return 0;
  return famille.Ident;
}

// ---- The settings

TGestionASParametresAffichage::TGestionASParametresAffichage(TEntiteAdministrable* AEntite,
                                                             RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                             RefPtr<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(false),
      FParametres(std::move(AParametres)),
      FEntite(AEntite),
      FGestionBase(std::move(AGestionBase)),
      FPersonnalisations(NewObject<TPersonnalisationsUtilisateurASTS>(),
                         [](TPersonnalisationsUtilisateurASTS* p) { p->Free(); }),
      FParametresListe(New<TParametresListeUtilisateurs>(FGestionBase)) {
  // The entity becomes the owner here, which is why Obtenir can return the bare pointer. Without
  // an entity nothing is registered, and the object belongs to whoever made it.
  if (FEntite) FEntite->EnregistrerObjet<TGestionASParametresAffichage>(this, false, false, true);
}

TGestionASParametresAffichage::~TGestionASParametresAffichage() = default;

TGestionASParametresAffichage* TGestionASParametresAffichage::De(TEntiteAdministrable* AEntite) {
  return AEntite ? AEntite->GetObjet<TGestionASParametresAffichage>() : nullptr;
}

TGestionASParametresAffichage* TGestionASParametresAffichage::Obtenir(
    TEntiteAdministrable* AEntite, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
    RefPtr<IPersistanceParametresApplicatif> AParametres) {
  if (!AEntite) return nullptr;
  // When the companion already exists, the base and settings passed in are ignored: the first call
  // decides which ones are used.
  if (TGestionASParametresAffichage* existant = De(AEntite)) return existant;
  return NewObject<TGestionASParametresAffichage>(AEntite, std::move(AGestionBase), std::move(AParametres));
}

// Virtual, so that a derived class can supply another resolution; reading and writing both take
// theirs from here.
int32_t TGestionASParametresAffichage::PPIEcran() const {
  return forms::Screen() ? forms::Screen()->PixelsPerInch() : kPPIReference;
}

IPersistanceColonnes* TGestionASParametresAffichage::ColonnesUtilisateurs() {
  return FPersonnalisations->Colonnes(kNomListeUtilisateurs);
}

IPersistanceColonnes* TGestionASParametresAffichage::ColonnesSauvegardes() {
  return FPersonnalisations->Colonnes(kNomListeSauvegardesEtArchives);
}

// ParametresListe() returns null from now on, and EcrireParametres then writes 0, 0 and false. A
// save meant to keep the family settings has to come before this call.
void TGestionASParametresAffichage::LibererParametresListe() { FParametresListe = nullptr; }

// Lists the fixed columns first, then one column per family. IdentFamille is 0 for a fixed column
// and not 0 for a family column found in the store; LireParametres relies on that to tell them
// apart when it looks for the sort column.
std::vector<TypeColonneParametres> TGestionASParametresAffichage::ColonnesListeUtilisateurs() {
  std::vector<TypeColonneParametres> liste;
  for (int32_t c = 0; c < kNombreColonnesUtilisateurs; ++c) {
    const auto colonne = static_cast<TypeColonneUtilisateurs>(c);
    const String cle = ColonneUtilisateursVersCle(colonne);
    liste.push_back({cle, cle, LargeurParDefautColonneUtilisateurs(colonne), c, 0});
  }
  const int32_t largeur = LargeurParDefautColonneUtilisateurs(ColUtilisateurFamille);
  // The two names differ by a slash, which an XML element name cannot contain: family 42 gives the
  // element "ColUtilisateurFamille42" and the key "ColUtilisateurFamille/42".
  const auto ajouterFamille = [&](uint32_t AIdent) {
    const String texte = Entier(AIdent);
    liste.push_back({kPrefixeCleFamille + texte, String(kPrefixeCleFamille) + u"/" + texte, largeur,
                     kColonneFamilles, AIdent});
  };
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base && base->Familles()) {
    for (uint32_t numero : base->Familles()->ListerFamillesDuGenre(GFBU_Utilisateur))
      ajouterFamille(base->Familles()->IdentDeNumero(numero));
  } else if (FGestionBase) {
    // No base now (the server lost before the console quits): the family
    // columns the store knows stay, as nothing says their families went.
    const String prefixe = String(kPrefixeCleFamille) + u"/";
    // Recovers the idents from the store's keys: "ColUtilisateurFamille/42" gives 42. A key with
    // nothing after the slash, with a text that is no ident, or with 0 is passed over, 0 being the
    // mark of a fixed column.
    for (const String& nom : ColonnesUtilisateurs()->ListeColonnesParRang()) {
      uint32_t ident = 0;
      if (nom.size() > prefixe.size() && nom.compare(0, prefixe.size(), prefixe) == 0 &&
          EssayerTexteEnIdent(StringView(nom).substr(prefixe.size()), ident) && ident != 0)
        ajouterFamille(ident);
    }
  }
  return liste;
}

// Needs neither a base nor an instance: this list has no family columns, so its content depends on
// the enumeration alone.
std::vector<TypeColonneParametres> TGestionASParametresAffichage::ColonnesListeSauvegardes() {
  std::vector<TypeColonneParametres> liste;
  for (int32_t c = 0; c < EnumRange<TypeColonneSauvegardesEtArchives>::Max + 1; ++c) {
    const auto colonne = static_cast<TypeColonneSauvegardesEtArchives>(c);
    const String nom = TUtilitaireColonneSauvegardesEtArchives::NomColonne(colonne);
    liste.push_back({nom, nom, TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(colonne), c, 0});
  }
  return liste;
}

void TGestionASParametresAffichage::Charger() {
  if (FCharge) return;
  // The family columns are known from the base: read before it is loaded,
  // they would be left out, then left out of every later save.
  if (FGestionBase && !FGestionBase->GetBase()) return;
  LireParametres();
  // Set only after the reading has returned: an exception leaves it false, so the next call starts
  // again and overwrites the columns already read. Without a settings file the reading returns at
  // once and still counts as done.
  FCharge = true;
}

void TGestionASParametresAffichage::Sauver() { EcrireParametres(); }

// ---- Writing

void TGestionASParametresAffichage::EcrireColonnes(TDomNoeud ANoeud, IPersistanceColonnes* AColonnes,
                                                   const std::vector<TypeColonneParametres>& AListe,
                                                   int32_t APPI) {
  // Writes one element per column, even when the store knows nothing about it; its children appear
  // only for the values the store has. An element left empty is read back as rank 0, visible, with
  // the default width.
  TDomNoeud liste = ANoeud.CreerElement(kListeColonnes);
  for (const TypeColonneParametres& colonne : AListe) {
    TDomNoeud element = liste.CreerElement(colonne.NomElement);
    int32_t rang = 0;
    if (AColonnes->GetRang(colonne.Cle, rang)) AjouterTexte(element, kRang, Entier(rang));
    bool visible = true;
    if (AColonnes->GetVisible(colonne.Cle, visible)) AjouterTexte(element, kVisibilite, Booleen(visible));
    int32_t largeur = 0;
    // The width is requested at APPI, the resolution the caller has just written as the section's
    // DPI. The two must agree, or the next reading would scale the widths wrongly.
    if (AColonnes->GetTailleEnPX(colonne.Cle, largeur, APPI)) AjouterTexte(element, kLargeur, Entier(largeur));
    liste.AjouterEnfant(element);
  }
  ANoeud.AjouterEnfant(liste);
}

void TGestionASParametresAffichage::EcrireParametres() {
  if (!FParametres) return;
  // Read once, so that the DPI and the widths of both sections rest on the same value.
  const int32_t ppi = PPIEcran();
  IPersistanceColonnes* utilisateurs = ColonnesUtilisateurs();
  const std::vector<TypeColonneParametres> colonnes = ColonnesListeUtilisateurs();

  TDomNoeud noeud = FParametres->AjouterNoeud(kNoeudUtilisateurs, kVersionNoeud, true);
  AjouterTexte(noeud, kDPI, Entier(ppi));
  for (const TypeColonneParametres& colonne : colonnes) {
    int32_t numero = 0;
    bool avecSens = false;
    int8_t sens = 0;
    // Only the fact that GetTri answers true is used; the sort number and direction are not saved.
    // The text is the element name, not the store key, and should several columns answer true, the
    // reading takes the first one.
    if (utilisateurs->GetTri(colonne.Cle, numero, avecSens, sens)) AjouterTexte(noeud, kColonneTri, colonne.NomElement);
  }
  EcrireColonnes(noeud, utilisateurs, colonnes, ppi);
  const TParametresListeUtilisateurs* familles = FParametresListe.get();
  AjouterTexte(noeud, kIdentFamilleUtiCumul, Entier(familles ? familles->IdentFamilleCumul() : 0));
  AjouterTexte(noeud, kIdentFamilleUtiCourante, Entier(familles ? familles->IdentFamilleCourante() : 0));
  // GetAvecCumul is not const, so it is called through FParametresListe; the const pointer serves
  // only for the null test.
  AjouterTexte(noeud, kFamilleAvecCumul, Booleen(familles && FParametresListe->GetAvecCumul()));

  TDomNoeud sauvegardes = FParametres->AjouterNoeud(kNoeudSauvegardes, kVersionNoeud, true);
  AjouterTexte(sauvegardes, kDPI, Entier(ppi));
  EcrireColonnes(sauvegardes, ColonnesSauvegardes(), ColonnesListeSauvegardes(), ppi);

  // The file is written once, after both sections have been filled.
  FParametres->EcrireFichier();
}

// ---- Reading

void TGestionASParametresAffichage::LireColonne(TDomNoeud AElement, IPersistanceColonnes* AColonnes,
                                                const TypeColonneParametres& AColonne, int32_t ADPIFichier,
                                                int32_t APPI, bool ATri) {
  // A column missing from the file keeps what the store already holds, its sort included.
  if (!AElement) return;
  int32_t rang = 0;
  // A missing or unreadable rank becomes 0 without raising, unlike a bad visibility or width.
  if (TDomNoeud n = Enfant(AElement, kRang); n && !EssayerTexteEnInt32(n.Texte(), rang)) rang = 0;
  AColonnes->SetRang(AColonne.Cle, rang);
  bool visible = true;
  if (TDomNoeud n = Enfant(AElement, kVisibilite)) visible = TexteEnBooleen(n.Texte());
  AColonnes->SetVisible(AColonne.Cle, visible);
  int32_t largeur;
  TDomNoeud noeudLargeur = Enfant(AElement, kLargeur);
  // ConvertirTaille takes the size, the target resolution, then the source one. A width of 120
  // saved at 96 DPI becomes 180 on a screen at 144. Without a usable DPI the saved width is not
  // even parsed, and the default, expressed at 96, is converted instead.
  if (noeudLargeur && ADPIFichier > 0)
    largeur = AColonnes->ConvertirTaille(TexteEnInt32(noeudLargeur.Texte()), APPI, ADPIFichier);
  else
    largeur = AColonnes->ConvertirTaille(AColonne.LargeurParDefaut, APPI, kPPIReference);
  // No resolution is passed here: the store takes the pixels at the one given to SetDPIMemorise,
  // which the caller must therefore have called first.
  AColonnes->SetTailleEnPX(AColonne.Cle, largeur);
  // The other branch matters as much: it clears a sort that the store may still hold from before,
  // so that it does not compete with the column named in the file.
  if (ATri)
    AColonnes->SetTri(AColonne.Cle, true, 1, false, 0);
  else
    AColonnes->SetTri(AColonne.Cle, false, 0, false, 0);
}

void TGestionASParametresAffichage::LireParametres() {
  if (!FParametres) return;
  const int32_t ppi = PPIEcran();
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  if (FParametres->AtteindreNoeud(kNoeudUtilisateurs, noeud, modele, version) && noeud) {
    // The sort falls on this column, with no family, when the section has no "ColonneTri".
    TypeColonneUtilisateurs colonneTri = ColUtilisateurIdentifiantConnexion;
    int32_t familleTri = 0;
    if (TDomNoeud tri = Enfant(noeud, kColonneTri)) CleVersColonneUtilisateurs(tri.Texte(), colonneTri, familleTri);
    // Read before the store is touched: a bad DPI text raises here, with the users columns still
    // unchanged.
    const int32_t dpiFichier = DPIDuNoeud(noeud);
    IPersistanceColonnes* utilisateurs = ColonnesUtilisateurs();
    // The widths are stored converted: at the current screen's resolution.
    utilisateurs->SetDPIMemorise(ppi);
    if (TDomNoeud liste = Enfant(noeud, kListeColonnes)) {
      const std::vector<TypeColonneParametres> colonnes = ColonnesListeUtilisateurs();
      const std::vector<TDomNoeud> elements = ElementsDesColonnes(liste, colonnes);
      for (size_t i = 0; i < colonnes.size(); ++i) {
        const TypeColonneParametres& colonne = colonnes[i];
        // A family column needs both the column and its ident to match. For a fixed column the
        // family must be 0, otherwise a sort on family 42 would also mark the plain families
        // column, which has the same column value.
        const bool tri = colonne.IdentFamille != 0
                             ? (colonneTri == ColUtilisateurFamille &&
                                static_cast<uint32_t>(familleTri) == colonne.IdentFamille)
                             : (colonneTri == colonne.Colonne && familleTri == 0);
        LireColonne(elements[i], utilisateurs, colonne, dpiFichier, ppi, tri);
      }
    }
    // Null once LibererParametresListe has run; the columns are still read in that case.
    if (FParametresListe) {
      uint32_t ident = 0;
      // Reset first, so that a missing or unreadable text means no family rather than the one held
      // before. The two settings below follow the same pattern, and none of them raises on a bad
      // text.
      FParametresListe->SetIdentFamilleCumul(0);
      if (TDomNoeud n = Enfant(noeud, kIdentFamilleUtiCumul); n && EssayerTexteEnIdent(n.Texte(), ident))
        FParametresListe->SetIdentFamilleCumul(ident);
      FParametresListe->SetIdentFamilleCourante(0);
      if (TDomNoeud n = Enfant(noeud, kIdentFamilleUtiCourante); n && EssayerTexteEnIdent(n.Texte(), ident))
        FParametresListe->SetIdentFamilleCourante(ident);
      bool avecCumul = false;
      FParametresListe->SetAvecCumul(false);
      if (TDomNoeud n = Enfant(noeud, kFamilleAvecCumul); n && EssayerTexteEnBooleen(n.Texte(), avecCumul))
        FParametresListe->SetAvecCumul(avecCumul);
    }
  }
  // Read independently of the first section: either may be absent, and the columns of the absent
  // one stay as they are.
  if (FParametres->AtteindreNoeud(kNoeudSauvegardes, noeud, modele, version) && noeud) {
    const int32_t dpiFichier = DPIDuNoeud(noeud);
    IPersistanceColonnes* sauvegardes = ColonnesSauvegardes();
    sauvegardes->SetDPIMemorise(ppi);
    if (TDomNoeud liste = Enfant(noeud, kListeColonnes)) {
      const std::vector<TypeColonneParametres> colonnes = ColonnesListeSauvegardes();
      const std::vector<TDomNoeud> elements = ElementsDesColonnes(liste, colonnes);
      // No sort is saved for this list, so each column found in the file has its sort cleared.
      for (size_t i = 0; i < colonnes.size(); ++i)
        LireColonne(elements[i], sauvegardes, colonnes[i], dpiFichier, ppi, false);
    }
  }
}
