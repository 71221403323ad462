/*
 * Shows the remotely administered servers and translates between their text identifiers and the
 * numbers that the generic table works with. Two members hold that translation: a map from
 * identifier to number and a vector from number back to identifier. They grow together and are not
 * emptied when the rows are, which keeps a number valid across reloads.
 */
#include "selection/contents/TablesAffServeurs.h"

#include "foundation/containers/Comparaisons.h"

TTableAffServeurADistance::TTableAffServeurADistance()
    : TTableAff<TypeAffServeurADistance>(u"FValeurTri", String(), String(), String(), String(),
                                         {u"IdentifiantUnique"}, nullptr) {
  // The generic reads a reference field as a number: this one is a text,
  // whose bytes must be neither read as a number nor overwritten.
  FChampRef = nullptr;
}

uint32_t TTableAffServeurADistance::AjouterOuModifierServeurADistance(uint32_t ANumero,
                                                                    const TypeAffServeurADistance& ALigne) {
  if (ANumero == 0) return FXiAff->AjouterLigne(ALigne);
  return FXiAff->ModifierLigne(ANumero, ALigne) ? ANumero : 0;
}

// Only the identifier is set in the key, since it is the one field of the reference index. The
// result is a row number, which a reload may change, not a reference number.
uint32_t TTableAffServeurADistance::NumeroDeServeur(const String& AIdentifiant) const {
  if (!FIndexRef) return 0;
  TypeAffServeurADistance cle;
  cle.IdentifiantUnique = AIdentifiant;
  return FIndexRef->Chercher(&cle, 0);
}

bool TTableAffServeurADistance::CalculerVisibilite(uint32_t) { return true; }

// Numbers start at 1, so that 0 can mean both the empty identifier and one absent from the map.
// With nothing known yet, "a" gets 1 and "b" gets 2; "a" seen again gets 1.
uint32_t TTableAffServeurADistance::NumeroRefDIdentifiant(const String& AIdentifiant) {
  if (AIdentifiant.empty()) return 0;
  uint32_t numero = FNumerosRef.GetItem(AIdentifiant);
  if (numero == 0) {
    FIdentifiantsRef.push_back(AIdentifiant);
    // Taken after the push, the size is the new entry's index plus one, as RemplirContenuRef
    // expects.
    numero = static_cast<uint32_t>(FIdentifiantsRef.size());
    FNumerosRef.Add(AIdentifiant, numero);
  }
  return numero;
}

uint32_t TTableAffServeurADistance::GetNumeroArticleRef(const TypeAffServeurADistance& AContenu) {
  return NumeroRefDIdentifiant(AContenu.IdentifiantUnique);
}

// The reverse of NumeroRefDIdentifiant: number 2 reads index 1. Number 0, or one not given yet,
// yields an empty identifier.
void TTableAffServeurADistance::RemplirContenuRef(TypeAffServeurADistance& AContenu, uint32_t ANumeroArticleRef) {
  AContenu.IdentifiantUnique =
      ANumeroArticleRef >= 1 && ANumeroArticleRef <= FIdentifiantsRef.size() ? FIdentifiantsRef[ANumeroArticleRef - 1]
                                                                             : String();
}

int32_t TTableAffServeurADistance::ComparerPourTri(const TypeAffServeurADistance& AContenu1,
                                                   const TypeAffServeurADistance& AContenu2) {
  int32_t ordre = 0;
  if (ComparerChaines(AContenu1.Nom, AContenu2.Nom, ordre)) return ordre;
  return AContenu1.IdentifiantUnique.compare(AContenu2.IdentifiantUnique);
}

String TTableAffServeurADistance::GetTexteChampStd(uint32_t, const TypeAffServeurADistance& AContenu, int32_t ACol) {
  switch (ACol) {
    case cColonneServeurNom: return AContenu.Nom;
    case cColonneServeurNomDomaine: return AContenu.NomDomaine;
    // Port 0 stands for no port and shows as blank.
    case cColonneServeurPort: return AContenu.Port == 0 ? String() : IntToStr(AContenu.Port);
    case cColonneServeurDescription: return AContenu.Description;
    default: return String();
  }
}
