/*
 * Sets up the program's look once, then answers for it: the constructor loads the theme, fills and
 * sorts the lists of colour sets, and creates the skin data with their first colours. A set then
 * reaches a skin data either through SetJeuCouleurs, which also records it under its key, or
 * through the window event, which does not. Components receive a bare pointer to skin data owned
 * here, so the service must outlive their use of it. The list look-ups hand out copies, and the
 * lists do not change after construction.
 */
#include "drawing/skin/ImplGestionSkin.h"

#include <algorithm>

#include "application/settings/OptionsLibrairies.h"
#include "communication/remote/InvocateurMultiple.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/skin/NVSkinData.h"
#include "foundation/containers/GenericsCommun.h"
#include "platform/forms/controls/Themes.h"
#include "platform/locale/Locale.h"

using namespace forms;

int32_t ComparerJeuxCouleurs(const TJeuxCouleurs& A, const TJeuxCouleurs& B) {
  return CompareStringLocale(A.Nom, B.Nom, false);
}

namespace {

void TrierJeux(std::vector<TJeuxCouleurs>& jeux) {
  // Stable, so sets whose names compare equal keep the order in which they were added.
  std::stable_sort(jeux.begin(), jeux.end(),
                   [](const TJeuxCouleurs& a, const TJeuxCouleurs& b) { return ComparerJeuxCouleurs(a, b) < 0; });
}

bool TrouverParNom(const std::vector<TJeuxCouleurs>& jeux, StringView nom, TJeuxCouleurs& jeu) {
  for (const TJeuxCouleurs& j : jeux)
    if (CompareStringLocale(j.Nom, nom, true) == 0) {
      jeu = j;
      return true;
    }
  // On a miss the caller's set is overwritten with a blank one, so its earlier content is lost.
  jeu = TJeuxCouleurs{};
  return false;
}

// Signed comparison with the count: past the end is no error, below zero is.
const TJeuxCouleurs* JeuALIndex(const std::vector<TJeuxCouleurs>& jeux, int32_t index) {
  if (index < 0) LeverArgumentHorsLimites();
  // With 14 sets, index 13 gives the last one and 14 gives nullptr, which the callers turn into an
  // empty name or a default set.
  if (index >= static_cast<int32_t>(jeux.size())) return nullptr;
  return &jeux[static_cast<size_t>(index)];
}

String NomALIndex(const std::vector<TJeuxCouleurs>& jeux, int32_t index) {
  const TJeuxCouleurs* jeu = JeuALIndex(jeux, index);
  return jeu ? jeu->Nom : String();
}

TJeuxCouleurs JeuALIndexOuDefaut(const std::vector<TJeuxCouleurs>& jeux, int32_t index, const TJeuxCouleurs& defaut) {
  const TJeuxCouleurs* jeu = JeuALIndex(jeux, index);
  return jeu ? *jeu : defaut;
}

}  // namespace

void TGestionSkin::ChargerTheme() {
  const auto& themes = OptionsLibrairies.GestionThemesVCL;
  if (!themes.themeactif) return;
  String nom;
  // The dark mode option counts only for the built-in themes; a theme file is taken as it is.
  if (themes.chargementdepuisfichier)
    nom = TStyleManager::LoadFromFile(themes.fichier);
  else
    nom = TStyleManager::LoadFromResource(themes.ModeSombre ? u"THEME_NVSOMBRE" : u"THEME_NV", u"VCLSTYLE");
  TStyleManager::SetStyle(nom);
}

TGestionSkin::TGestionSkin(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs)
    : TAvecInterfaces(true), FGestionnaireInvocateurs(AGestionnaireInvocateurs) {
  // Comes first, so a theme that fails to load raises before anything is subscribed; the
  // destructor would not run to unsubscribe it.
  ChargerTheme();

  for (TypeJeuStandard jeu : {jcFramboise, jcFraise, jcCitrouille, jcMandarine, jcMure, jcLavande, jcPrune, jcBleu,
                              jcBleuOcean, jcBleuCanard, jcEmeraude, jcFeuille, jcTaupe, jcChocolat})
    FJeuxCouleurs.push_back(JeuCouleursStandard(jeu));
  TrierJeux(FJeuxCouleurs);
  FJeuxCouleursSupplementaires = JeuxCouleursSupplementaires();
  TrierJeux(FJeuxCouleursSupplementaires);

  // No component owner: the unique_ptr alone frees the skin data. Both must exist before the
  // SetJeuCouleurs calls below, which raise for a number without skin data.
  SetSkinData(0, std::make_unique<TNVSkinData>(nullptr));
  SetSkinData(1, std::make_unique<TNVSkinData>(nullptr));
  SetJeuCouleurs(0, JeuCouleursStandard(jcCitrouille));
  SetJeuCouleurs(1, JeuCouleursStandard(jcNeutre));

  // Subscribed last, so the handler finds skin data 1 in place.
  if (FGestionnaireInvocateurs)
    FGestionnaireInvocateurs->GetInvocateur<SignatureJeuCouleursFenetreChange>()->Abonner(
        TJeuCouleursFenetreChangeEvent(this, &TGestionSkin::SurChangementJeuCouleursFenetre), false);
}

TGestionSkin::~TGestionSkin() {
  // The delegate is rebuilt from the same object and method to match the one subscribed. The
  // manager must still be alive here.
  if (FGestionnaireInvocateurs)
    FGestionnaireInvocateurs->GetInvocateur<SignatureJeuCouleursFenetreChange>()->Desabonner(
        TJeuCouleursFenetreChangeEvent(this, &TGestionSkin::SurChangementJeuCouleursFenetre));
}

void TGestionSkin::SetSkinData(int32_t ANumero, std::unique_ptr<TNVSkinData> ASkinData) {
  if (ANumero < 0) LeverArgumentHorsLimites();
  ASkinData->SetJeuxCouleurs(JeuCouleursStandard(jcNeutre));
  // Grows the list just enough: number 1 on an empty list gives size 2 and leaves slot 0 null,
  // which SkinData treats as unknown.
  if (FSkinDatas.size() <= static_cast<size_t>(ANumero)) FSkinDatas.resize(static_cast<size_t>(ANumero) + 1);
  FSkinDatas[static_cast<size_t>(ANumero)] = std::move(ASkinData);
}

TNVSkinData* TGestionSkin::SkinData(int32_t ANumero) const {
  if (ANumero < 0 || ANumero >= static_cast<int32_t>(FSkinDatas.size()) || !FSkinDatas[static_cast<size_t>(ANumero)])
    throw EListError(SGestionSkinNumeroInconnu, ANumero);
  return FSkinDatas[static_cast<size_t>(ANumero)].get();
}

TNVSkinData* TGestionSkin::GetSkinData(int32_t ANumero) { return SkinData(ANumero); }

void TGestionSkin::AppliquerSkinData(TComponent* AComposant, int32_t ANumero) {
  RefPtr<ISkinnable> skinnable;
  if (!AComposant || !Supports(AComposant, skinnable)) throw EIntfCastError(SIntfCastError);
  // An unknown number raises while the argument is evaluated, before the component is touched.
  skinnable->SetNVSkinData(SkinData(ANumero));
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursSkinData(int32_t ANumero) { return SkinData(ANumero)->JeuxCouleurs; }

TJeuxCouleurs TGestionSkin::GetJeuCouleurs(int32_t ACle) {
  // Reads the dictionary, not the skin data: after a window event, key 1 still gives the last set
  // chosen through SetJeuCouleurs, while GetJeuCouleursSkinData(1) gives the event's.
  auto it = FJeuxCouleursParCle.find(ACle);
  if (it == FJeuxCouleursParCle.end()) throw EListError(SGestionSkinCleInconnue, ACle);
  return it->second;
}

void TGestionSkin::SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) {
  // The dictionary takes the set even when the number holds no skin data.
  FJeuxCouleursParCle[ACle] = AJeu;
  // Changes the colours inside the existing object, so components already holding its pointer see
  // the new set without being attached again.
  SkinData(ACle)->SetJeuxCouleurs(AJeu);
}

String TGestionSkin::GetNomJeuCouleurs(int32_t AIndex) { return NomALIndex(FJeuxCouleurs, AIndex); }

bool TGestionSkin::TrouverJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) {
  return TrouverParNom(FJeuxCouleurs, ANom, AJeu);
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursParIndex(int32_t AIndex) {
  return JeuALIndexOuDefaut(FJeuxCouleurs, AIndex, JeuCouleursStandard(jcNeutre));
}

String TGestionSkin::GetNomJeuCouleursSupplementaire(int32_t AIndex) {
  return NomALIndex(FJeuxCouleursSupplementaires, AIndex);
}

bool TGestionSkin::TrouverJeuCouleursSupplementaire(StringView ANom, TJeuxCouleurs& AJeu) {
  return TrouverParNom(FJeuxCouleursSupplementaires, ANom, AJeu);
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursSupplementaireParIndex(int32_t AIndex) {
  return JeuALIndexOuDefaut(FJeuxCouleursSupplementaires, AIndex, JeuCouleursSupplementaire(jsBleu));
}

void TGestionSkin::SurChangementJeuCouleursFenetre(TJeuxCouleurs AJeuxCouleurs) {
  SkinData(1)->SetJeuxCouleurs(AJeuxCouleurs);
}
