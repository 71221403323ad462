// The column settings store: the key format, widths across densities, sort
// numbers moving from column to column, ranks, levels, removals, and the
// personalisation object written and read back as a "TLVtlv" block.
#include <gtest/gtest.h>

#include <string>

#include "foundation/texts/Flux.h"
#include "listparts/columns/PUSerialisationColonnes.h"
#include "serialisation/documents/SauvegardeurTLV.h"
#include "tests/support/TestSupport.h"

namespace {

// A store held by one counted reference, its tree at hand.
struct MagasinColonnesEssai {
  // The reference must stay the first member: members initialise in declaration order, and the two
  // below are bound by dereferencing it. Both are good only while this struct lives.
  RefPtr<TImplPersistanceColonnes> impl = New<TImplPersistanceColonnes>();
  IPersistanceColonnes& p = *impl;
  // Gives the tests the raw keys, both to check what a setter stored and to plant values the
  // setters would not write.
  TProprietes& arbre = *impl->GetProprietes();
};

// The personalisation base's stream source, over a memory stream.
class TSourceFluxColonnesEssai : public TAvecInterfaces<TObjetInterfacable, ISourceFluxPU> {
 public:
  TSourceFluxColonnesEssai() : TAvecInterfaces(true) {}
  // Lends the member stream, which stays owned by this object. Its position carries over between
  // calls, so reading back what was just written needs a rewind to 0 first.
  TStream* GetFlux() override { return &flux; }
  TMemoryStream flux;
};

// The size is passed along because the block is binary: a zero byte inside it would end a plain C
// string and shorten the comparison.
std::string OctetsColonnes(TMemoryStream& flux) {
  return std::string(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.Size()));
}

}  // namespace

// Each getter reports a missing value by returning false, but what it leaves in the output
// differs: widths and levels are set to 0, while rank, visibility and the editable flag keep what
// the caller had. The outputs start at odd values such as 7 so that the two cases can be told
// apart.
TEST(PersistanceColonnes, UnMagasinNeufNeSaitRien) {
  MagasinColonnesEssai m;
  EXPECT_TRUE(m.p.EstVide());
  EXPECT_FALSE(m.p.ColonneExiste(u"Prix"));
  int32_t entier = 7;
  bool booleen = true;
  EXPECT_FALSE(m.p.GetTailleEnPX(u"Prix", entier, 96));
  EXPECT_EQ(entier, 0);
  entier = 7;
  EXPECT_FALSE(m.p.GetTailleEnMM(u"Prix", entier));
  EXPECT_EQ(entier, 0);
  entier = 7;
  EXPECT_FALSE(m.p.GetRang(u"Prix", entier));
  EXPECT_EQ(entier, 7);  // untouched
  EXPECT_FALSE(m.p.GetVisible(u"Prix", booleen));
  EXPECT_TRUE(booleen);
  EXPECT_FALSE(m.p.GetDisponible(u"Prix", booleen));
  EXPECT_FALSE(m.p.GetEditable(u"Prix", booleen));
  EXPECT_TRUE(booleen);
  // Unlike GetVisible above, a failed read here clears the output: it goes in true and comes out
  // false.
  EXPECT_FALSE(m.p.GetVisibleMemorise(u"Prix", booleen));
  EXPECT_FALSE(booleen);
  EXPECT_FALSE(m.p.GetCumul(entier));
  int32_t niveaux = 5, courant = 5;
  EXPECT_FALSE(m.p.GetNiveaux(niveaux, courant));
  EXPECT_EQ(niveaux, 0);
  EXPECT_EQ(courant, 0);
  int32_t tri = 9;
  bool avecSens = true;
  int8_t sens = 3;
  // A column without sort resets only the direction flag for certain; the number stays at the
  // caller's 9.
  EXPECT_FALSE(m.p.GetTri(u"Prix", tri, avecSens, sens));
  EXPECT_FALSE(avecSens);
  EXPECT_EQ(tri, 9);
  EXPECT_TRUE(m.p.ListeColonnesParRang().empty());
  EXPECT_TRUE(m.p.ListeColonnesVisibles().empty());
  EXPECT_EQ(m.p.GetColonneDeTri(1), u"");
  // No column holds number 1, so the call fails, yet the output still ends at the default
  // direction, 1.
  EXPECT_FALSE(m.p.GetSensDeTri(1, sens));
  EXPECT_EQ(sens, 1);
}

TEST(PersistanceColonnes, LesClesEtLeurGroupe) {
  MagasinColonnesEssai m;
  m.p.SetDPIMemorise(96);
  m.p.SetRang(u"Prix", 3);
  m.p.SetVisible(u"Prix", true);
  m.p.SetDisponible(u"Prix", false);
  m.p.SetEditable(u"Prix", true);
  m.p.SetTailleEnPX(u"Prix", 120);
  m.p.SetTailleEnMM(u"Prix", 31);
  m.p.SetCumul(2);
  m.p.SetNiveaux(3, 1);
  EXPECT_FALSE(m.p.EstVide());
  EXPECT_EQ(TImplPersistanceColonnes::NomGroupe(u"Prix"), u"Colonne_Prix");
  // Each default passed to Get differs from the value expected, so a key that was never written
  // fails the check instead of passing by luck. Column values sit under the group name and a dot,
  // list-wide ones at the root.
  EXPECT_EQ(m.arbre.Get(u"Colonne_Prix.Rang", int32_t{0}), 3);
  EXPECT_TRUE(m.arbre.Get(u"Colonne_Prix.Visible", false));
  EXPECT_FALSE(m.arbre.Get(u"Colonne_Prix.Disponible", true));
  EXPECT_TRUE(m.arbre.Get(u"Colonne_Prix.Editable", false));
  EXPECT_EQ(m.arbre.Get(u"Colonne_Prix.TailleEnPX", int32_t{0}), 120);
  EXPECT_EQ(m.arbre.Get(u"Colonne_Prix.TailleEnMM", int32_t{0}), 31);
  EXPECT_EQ(m.arbre.Get(u"DPIMemorise", int32_t{0}), 96);
  EXPECT_EQ(m.arbre.Get(u"Cumul", int32_t{0}), 2);
  EXPECT_EQ(m.arbre.Get(u"NombreNiveaux", int32_t{0}), 3);
  EXPECT_EQ(m.arbre.Get(u"NiveauCourant", int32_t{0}), 1);
  // A write replaces.
  m.p.SetRang(u"Prix", 4);
  int32_t rang = 0;
  EXPECT_TRUE(m.p.GetRang(u"Prix", rang));
  EXPECT_EQ(rang, 4);
  bool disponible = true;
  EXPECT_TRUE(m.p.GetDisponible(u"Prix", disponible));
  EXPECT_FALSE(disponible);
  int32_t mm = 0, cumul = 0;
  EXPECT_TRUE(m.p.GetTailleEnMM(u"Prix", mm));
  EXPECT_EQ(mm, 31);
  EXPECT_TRUE(m.p.GetCumul(cumul));
  EXPECT_EQ(cumul, 2);
  // A value of another kind raises the tree's type mismatch.
  m.arbre.Affecter(u"Colonne_Prix.Visible", int32_t{1});
  bool visible = false;
  EXPECT_THROW(m.p.GetVisible(u"Prix", visible), EExceptionProprieteTypeMismatch);
}

TEST(PersistanceColonnes, LesLargeursSuiventLaDensite) {
  MagasinColonnesEssai m;
  m.p.SetTailleEnPX(u"Prix", 100);
  int32_t largeur = -1;
  // Without "DPIMemorise", no width.
  EXPECT_FALSE(m.p.GetTailleEnPX(u"Prix", largeur, 96));
  EXPECT_EQ(largeur, 0);
  m.p.SetDPIMemorise(96);
  // The width read is stored width * asked density / stored density, with the fraction dropped:
  // 100 * 64 / 96 = 66.67 gives 66, and 100 * 120 / 96 gives 125. A zero or negative density makes
  // the read fail with 0.
  struct {
    int32_t dpi;
    bool lu;
    int32_t attendu;
  } cas[] = {{96, true, 100}, {144, true, 150}, {64, true, 66}, {120, true, 125}, {0, false, 0}, {-96, false, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.dpi);
    largeur = -1;
    EXPECT_EQ(m.p.GetTailleEnPX(u"Prix", largeur, c.dpi), c.lu);
    EXPECT_EQ(largeur, c.attendu);
  }
  // A stored density of 0 counts as none: the read fails as it did before the density was set.
  m.p.SetDPIMemorise(0);
  EXPECT_FALSE(m.p.GetTailleEnPX(u"Prix", largeur, 96));
  // The arguments are the size, the density wanted, then the density it was measured at; swapping
  // the last two would give 150.
  EXPECT_EQ(m.p.ConvertirTaille(100, 64, 96), 66);
  EXPECT_EQ(m.p.ConvertirTaille(-100, 64, 96), -66);  // toward zero
  EXPECT_EQ(m.p.ConvertirTaille(99.9, 96, 96), 99);
}

TEST(PersistanceColonnes, UnNumeroDeTriPasseDUneColonneAUneAutre) {
  MagasinColonnesEssai m;
  m.p.SetRang(u"A", 1);
  // After the column come whether it sorts, its sort number, whether a direction is given, and the
  // direction.
  m.p.SetTri(u"A", true, 1, true, -1);
  m.p.SetTri(u"C", true, 2, true, 1);
  EXPECT_TRUE(m.arbre.ProprieteExiste(u"Colonne_A.SensTri"));
  // A sort number belongs to one column at a time: giving 1 to B strips both the number and the
  // direction from A.
  m.p.SetTri(u"B", true, 1, true, 1);
  EXPECT_FALSE(m.arbre.ProprieteExiste(u"Colonne_A.Tri"));
  EXPECT_FALSE(m.arbre.ProprieteExiste(u"Colonne_A.SensTri"));
  EXPECT_TRUE(m.p.ColonneExiste(u"A"));  // its rank keeps the group
  EXPECT_EQ(m.arbre.Get(u"Colonne_B.Tri", int32_t{0}), 1);
  // The other sort key stays where it was.
  EXPECT_EQ(m.arbre.Get(u"Colonne_C.Tri", int32_t{0}), 2);
  EXPECT_EQ(m.p.GetColonneDeTri(1), u"B");
  EXPECT_EQ(m.p.GetColonneDeTri(2), u"C");
  // Number 0: the first group that holds no sort.
  EXPECT_EQ(m.p.GetColonneDeTri(0), u"A");
  int8_t sens = 0;
  EXPECT_TRUE(m.p.GetSensDeTri(2, sens));
  EXPECT_EQ(sens, 1);
  // A group left empty by the removal goes with it.
  m.p.SetTri(u"D", true, 2, false, 0);
  // C held nothing but its sort keys, so losing number 2 to D leaves its group empty, unlike A,
  // which has a rank.
  EXPECT_FALSE(m.p.ColonneExiste(u"C"));
  // Without sort: the column's keys go.
  m.p.SetTri(u"D", false, -1, false, 0);
  EXPECT_FALSE(m.p.ColonneExiste(u"D"));
}

TEST(PersistanceColonnes, UnTriSansSensGardeLAncienSens) {
  MagasinColonnesEssai m;
  m.p.SetTri(u"Prix", true, 1, true, -1);
  // The false flag makes the store ignore the direction passed, 1, and keep the -1 written before;
  // only the number changes.
  m.p.SetTri(u"Prix", true, 2, false, 1);
  int32_t tri = 0;
  bool avecSens = false;
  int8_t sens = 0;
  EXPECT_TRUE(m.p.GetTri(u"Prix", tri, avecSens, sens));
  EXPECT_EQ(tri, 2);
  EXPECT_TRUE(avecSens);
  EXPECT_EQ(sens, -1);
  EXPECT_EQ(m.arbre.Get(u"Colonne_Prix.SensTri", int32_t{0}), -1);  // sign-extended
  // A sort without any direction stored: no direction.
  m.p.SetTri(u"Nom", true, 1, false, 0);
  sens = 5;
  // The direction output is left at 5 when none is stored, so a caller must look at the flag
  // before using it.
  EXPECT_TRUE(m.p.GetTri(u"Nom", tri, avecSens, sens));
  EXPECT_EQ(tri, 1);
  EXPECT_FALSE(avecSens);
  EXPECT_EQ(sens, 5);
  EXPECT_TRUE(m.p.GetSensDeTri(1, sens));
  EXPECT_EQ(sens, 1);  // 1 when absent
}

TEST(PersistanceColonnes, LesColonnesParRang) {
  MagasinColonnesEssai m;
  m.p.SetVisible(u"apres", true);    // no rank: 1
  m.p.SetRang(u"Bzero", 0);          // raised to 1
  m.p.SetRang(u"C", 2);
  m.p.SetRang(u"Zneg", -5);          // raised to 1
  m.p.SetRang(u"A", 3);
  m.p.SetDPIMemorise(96);               // list-wide: not a column
  m.arbre.Affecter(u"colonne_x.Rang", int32_t{0});  // another case: not a column group
  // Bzero, Zneg and apres tie at rank 1 and come out by character code, capitals before small
  // letters, not in the order they were written.
  EXPECT_EQ(m.p.ListeColonnesParRang(), (std::vector<String>{u"Bzero", u"Zneg", u"apres", u"C", u"A"}));
  m.p.SetVisible(u"C", false);
  m.p.SetVisible(u"A", true);
  // Only columns with a stored true are listed, so Bzero and Zneg, which have no such key, are
  // left out. The order follows the names, not the ranks: A has rank 3 and still precedes apres.
  EXPECT_EQ(m.p.ListeColonnesVisibles(), (std::vector<String>{u"A", u"apres"}));
}

TEST(PersistanceColonnes, NiveauxEtSuppressions) {
  MagasinColonnesEssai m;
  m.arbre.Affecter(u"NiveauCourant", int32_t{2});
  int32_t niveaux = 9, courant = 9;
  // One of the two keys is enough for success; the missing count reads as 0.
  EXPECT_TRUE(m.p.GetNiveaux(niveaux, courant));
  EXPECT_EQ(niveaux, 0);
  EXPECT_EQ(courant, 2);

  m.p.SetTailleEnPX(u"Prix", 100);
  m.p.SetTailleEnMM(u"Prix", 20);
  m.p.SupprimerTailles(u"Prix");
  EXPECT_FALSE(m.p.ColonneExiste(u"Prix"));
  m.p.SetRang(u"A", 1);
  m.p.SetRang(u"B", 2);
  m.p.SetVisible(u"C", true);
  // The unknown name is passed over without error. C has no rank and would list at 1, ahead of B,
  // had it stayed.
  m.p.SupprimerColonnes({u"A", u"C", u"Inconnue"});
  EXPECT_EQ(m.p.ListeColonnesParRang(), std::vector<String>{u"B"});
}

TEST(PUSerialisationColonnes, EcritEtRelitUnBlocTLV) {
  RefPtr<IInstanciateurPU> instanciateur(NewObject<TInstanciateurPUSerialisationColonnes>());
  TPersonnalisationUtilisateur* pu = instanciateur->CreerPU(u"Liste/Utilisateurs");
  auto* colonnes = dynamic_cast<TPUSerialisationColonnes*>(pu);
  ASSERT_NE(colonnes, nullptr);
  EXPECT_EQ(pu->GetNom(), u"Liste/Utilisateurs");
  EXPECT_EQ(pu->Octet(), 0);
  EXPECT_EQ(pu->Nombre1(), 1);
  EXPECT_EQ(pu->Nombre2(), 0);
  // The object answers the store's interface.
  RefPtr<IPersistanceColonnes> p;
  ASSERT_TRUE(Supports(pu, p));
  // The interface leads to the very store the object saves, so what is set through p below is what
  // gets written.
  ASSERT_EQ(p.get(), colonnes->Persistance());
  p->SetDPIMemorise(144);
  p->SetRang(u"Nom", 2);
  p->SetVisible(u"Nom", true);
  p->SetTailleEnPX(u"Nom", 150);
  p->SetTri(u"Nom", true, 1, true, -1);
  p->SetRang(u"Prénom", 1);
  p->SetNiveaux(2, 1);

  RefPtr<TSourceFluxColonnesEssai> source = New<TSourceFluxColonnesEssai>();
  pu->Ecrire(source.get());
  const std::string octets = OctetsColonnes(source->flux);
  EXPECT_EQ(octets.substr(0, 6), "TLVtlv");

  TPersonnalisationUtilisateur* relu = instanciateur->CreerPU(u"Liste/Utilisateurs");
  source->flux.SetPosition(0);
  relu->Lire(source.get());
  auto* relues = dynamic_cast<TPUSerialisationColonnes*>(relu);
  int32_t largeur = 0;
  EXPECT_TRUE(relues->Persistance()->GetTailleEnPX(u"Nom", largeur, 96));
  // 150 pixels stored at 144 come back as 150 * 96 / 144 = 100, which shows that the density
  // travelled with the width.
  EXPECT_EQ(largeur, 100);
  EXPECT_EQ(relues->Persistance()->ListeColonnesParRang(), (std::vector<String>{u"Prénom", u"Nom"}));
  // Unchanged: written again, the same bytes.
  RefPtr<TSourceFluxColonnesEssai> encore = New<TSourceFluxColonnesEssai>();
  relu->Ecrire(encore.get());
  EXPECT_EQ(OctetsColonnes(encore->flux), octets);

  // Emptied, then a damaged block: the reader's error, in its own words.
  relu->Initialiser();
  EXPECT_TRUE(relues->Persistance()->EstVide());
  RefPtr<TSourceFluxColonnesEssai> abime = New<TSourceFluxColonnesEssai>();
  // The length is explicit because of the zero bytes: six letters and four zeros. The block starts
  // like a real one, but its second three letters differ.
  abime->flux.Write("TLVxyz\0\0\0\0", 10);
  abime->flux.SetPosition(0);
  EXPECT_THROW(relu->Lire(abime.get()), EExceptionSauvegardeurTLV);
  // The counted reference is dropped before the objects are freed, so that it is not released
  // after the object it came from is gone. The test frees both objects from CreerPU itself.
  p = nullptr;
  relu->Free();
  pu->Free();
}
