// Field descriptors of records and index comparers built from field names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Format.h"
#include "serialisation/types/ComparateurChamps.h"
#include "serialisation/types/Domaine.h"
#include "serialisation/types/InfosChamps.h"
#include "serialisation/types/InfosGlobales.h"
#include "tests/support/TestSupport.h"

// Also serves as the index of the arrays below, so its names appear in paths such as
// "Champ[Lundi]".
NV_ENUM(TypeJourChampsTest, Lundi, Mardi, Mercredi);

namespace {

struct TypeAdresseChampsTest {
  NV_FIELDS(TypeAdresseChampsTest, (Rue, String), (Ville, String))
};

// Gathers one field for each kind of description under test: simple values, a nested record,
// arrays indexed by an enumeration or by number, a dynamic array and a record with a text form.
// The order matters, because tests rely on Ident being first, Nom fourth and Ecart last.
struct TypeFicheChampsTest {
  NV_FIELDS(TypeFicheChampsTest,
            (Ident, uint32_t),
            (Actif, bool),
            (Date, TDateTime),
            (Nom, String),
            (Adresse, TypeAdresseChampsTest),
            (Champ, TEnumArray<TypeJourChampsTest, int32_t>),
            (Semaine, TEnumArray<TypeJourChampsTest, TypeAdresseChampsTest>),
            (Petit, std::array<uint8_t, 3>),
            (Blob, std::vector<uint8_t>),
            (Jour, TypeJourChampsTest),
            (Domaine, TypeDomaine),
            (Ecart, int16_t))
};

class InfosChamps : public ::testing::Test {
 protected:
  // Rebuilt for each test, since the fixture is. The TInfoChamp pointers used by the tests come
  // from this object and must not outlive it.
  std::unique_ptr<TInfosChamps> infos = InfosChampsDuType(TypeInfo<TypeFicheChampsTest>());

  // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. A missing
  // field is reported by name, and the null is still returned to the caller.
  TInfoChamp* Champ(StringView nom) {
    TInfoChamp* c = infos->GetInfoChamp(nom);
    EXPECT_NE(c, nullptr) << ToUtf8(nom);
    return c;
  }
  std::vector<String> Noms(const std::vector<TInfoChamp*>& champs) {
    std::vector<String> noms;
    // A null entry is turned into "(nil)", so a field that was not found can be compared like the
    // others.
    for (TInfoChamp* c : champs) noms.push_back(c ? c->NomChamp() : String(u"(nil)"));
    return noms;
  }
};

TEST_F(InfosChamps, ListeAplatieDansLOrdre) {
  // A container comes first, followed at once by its elements and their own fields. Arrays of
  // fixed size list each element; the dynamic array Blob has no fixed elements and gives one
  // entry.
  std::vector<String> attendus = {
      u"Ident", u"Actif", u"Date", u"Nom", u"Adresse", u"Adresse.Rue", u"Adresse.Ville", u"Champ",
      u"Champ[Lundi]", u"Champ[Mardi]", u"Champ[Mercredi]", u"Semaine", u"Semaine[Lundi]",
      u"Semaine[Lundi].Rue", u"Semaine[Lundi].Ville", u"Semaine[Mardi]", u"Semaine[Mardi].Rue",
      u"Semaine[Mardi].Ville", u"Semaine[Mercredi]", u"Semaine[Mercredi].Rue", u"Semaine[Mercredi].Ville",
      u"Petit", u"Petit[0]", u"Petit[1]", u"Petit[2]", u"Blob", u"Jour", u"Domaine", u"Domaine.Valeur",
      u"Domaine.Cycles", u"Ecart"};
  EXPECT_EQ(Noms(infos->GetListeChamps()), attendus);

  // Offsets count from the start of the outer record.
  using F = TypeFicheChampsTest;
  using A = TypeAdresseChampsTest;
  // The path is found whatever its case, and the descriptor keeps the spelling of the declaration.
  TInfoChamp* ville = Champ(u"adresse.VILLE");
  ASSERT_NE(ville, nullptr);
  EXPECT_EQ(ville->NomChamp(), u"Adresse.Ville");
  EXPECT_EQ(ville->Offset(), static_cast<int32_t>(offsetof(F, Adresse) + offsetof(A, Ville)));
  EXPECT_EQ(ville->Parent(), Champ(u"Adresse"));
  EXPECT_EQ(Champ(u"Champ[Mercredi]")->Offset(), static_cast<int32_t>(offsetof(F, Champ) + 2 * sizeof(int32_t)));
  // Adds the start of the array, one whole element because Mardi is at index 1, and the place of
  // Ville inside the element.
  EXPECT_EQ(Champ(u"Semaine[Mardi].Ville")->Offset(),
            static_cast<int32_t>(offsetof(F, Semaine) + sizeof(A) + offsetof(A, Ville)));
  EXPECT_EQ(Champ(u"Semaine[Mardi].Ville")->Parent(), Champ(u"Semaine[Mardi]"));
  EXPECT_EQ(Champ(u"Semaine[Mardi]")->Parent(), Champ(u"Semaine"));
  EXPECT_EQ(Champ(u"Petit[2]")->Offset(), static_cast<int32_t>(offsetof(F, Petit) + 2));
  EXPECT_EQ(Champ(u"Petit[2]")->Size(), 1);
  EXPECT_EQ(Champ(u"Petit[2]")->GetTypeInfo(), TypeInfo<uint8_t>());
  EXPECT_EQ(Champ(u"Champ")->ValeursEnum(), (std::vector<String>{u"Lundi", u"Mardi", u"Mercredi"}));
  // An array indexed by numbers gives its indexes as text, and a field that is no array gives an
  // empty list.
  EXPECT_EQ(Champ(u"Petit")->ValeursEnum(), (std::vector<String>{u"0", u"1", u"2"}));
  EXPECT_TRUE(Champ(u"Nom")->ValeursEnum().empty());
  EXPECT_EQ(infos->GetInfoChamp(u"Inconnu"), nullptr);

  EXPECT_EQ(Champ(u"Nom")->ToString(), u"Nom @" + IntToStr(offsetof(F, Nom)) + u" : tkUString");
  // The 33 characters stop just after "Actif @4 : ", so the kind given to the boolean is not part
  // of the check.
  EXPECT_EQ(infos->ToString().substr(0, 33), u"Ident @0 : tkInteger; Actif @4 : ");

  // A type that is not a record gives nothing.
  EXPECT_TRUE(InfosChampsDuType(TypeInfo<int32_t>())->GetListeChamps().empty());
  EXPECT_TRUE(InfosChampsDuType(nullptr)->GetListeChamps().empty());
}

TEST_F(InfosChamps, CheminsAvecEtoile) {
  EXPECT_EQ(Noms(infos->GetChamps(u"Champ[*]")),
            (std::vector<String>{u"Champ[Lundi]", u"Champ[Mardi]", u"Champ[Mercredi]"}));
  EXPECT_EQ(Noms(infos->GetChamps(u"semaine[*].Ville")),
            (std::vector<String>{u"Semaine[Lundi].Ville", u"Semaine[Mardi].Ville", u"Semaine[Mercredi].Ville"}));
  // The star is expanded first, so an unknown name after it gives one null for each element, three
  // here.
  EXPECT_EQ(Noms(infos->GetChamps(u"Semaine[*].Pays")), (std::vector<String>{u"(nil)", u"(nil)", u"(nil)"}));
  EXPECT_EQ(Noms(infos->GetChamps(u"Petit[*]")), (std::vector<String>{u"Petit[0]", u"Petit[1]", u"Petit[2]"}));
  // An empty list means the star had nothing to expand, because the field is no array or does not
  // exist. A path without a star gives exactly one entry instead, null when unknown.
  EXPECT_TRUE(infos->GetChamps(u"Nom[*]").empty());
  EXPECT_TRUE(infos->GetChamps(u"Inconnu[*]").empty());
  EXPECT_EQ(Noms(infos->GetChamps(u"NOM")), std::vector<String>{u"Nom"});
  EXPECT_EQ(Noms(infos->GetChamps(u"Rien")), std::vector<String>{u"(nil)"});
}

TEST_F(InfosChamps, ComparateursSerialiseursEtTextesDesTypes) {
  EXPECT_EQ(Champ(u"Ident")->Comparateur(), TInfosGlobalesComparateurs::GetInfo(TypeInfo<uint32_t>(), 4));
  EXPECT_EQ(Champ(u"Nom")->Serialiseur(), &TBaseSerialiseur::SerialiserString);
  // Records and fixed arrays without a comparer of their own have none, and this is why an index
  // on "Adresse" is refused further down.
  EXPECT_FALSE(Champ(u"Adresse")->Comparateur());
  EXPECT_FALSE(Champ(u"Champ")->Comparateur());
  EXPECT_EQ(Champ(u"Domaine")->StringRepr(), ClasseDecl<TStringReprDomaine>());

  // A dynamic array of bytes compares as a blob.
  TypeFicheChampsTest a, b;
  a.Blob = {1, 2};
  b.Blob = {1, 2, 0};
  TInfoChamp* blob = Champ(u"Blob");
  ASSERT_TRUE(blob->Comparateur());
  // Offsets are in bytes from the start of the record, so they are added to a byte pointer and not
  // to a record pointer.
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  // {1, 2} is the beginning of {1, 2, 0}, so the shorter content comes first. Once b is emptied
  // the order turns round.
  EXPECT_EQ(blob->Comparateur()->Comparer(pa + blob->Offset(), pb + blob->Offset()), -1);
  b.Blob.clear();
  EXPECT_EQ(blob->Comparateur()->Comparer(pa + blob->Offset(), pb + blob->Offset()), 1);

  // A 2-byte signed field orders -1 before 1.
  a.Ecart = -1;
  b.Ecart = 1;
  TInfoChamp* ecart = Champ(u"Ecart");
  EXPECT_EQ(ecart->Comparateur()->Comparer(pa + ecart->Offset(), pb + ecart->Offset()), -1);
}

TEST_F(InfosChamps, ContenusEnTexte) {
  TypeFicheChampsTest f;
  // Larger than a signed 32-bit integer can hold, so it would show as a negative number if the
  // sign were misread.
  f.Ident = 4000000000u;
  f.Actif = true;
  f.Date = 1.5;
  f.Nom = u"Bérénice";
  f.Adresse.Ville = u"Lyon";
  f.Champ[Mardi] = -2;
  f.Blob = {1, 2};
  f.Jour = Mercredi;
  f.Domaine.Valeur = 0x40E;  // cycles 1..3, 10
  f.Ecart = -7;
  struct Cas {
    const char16_t* champ;
    String texte;
  } cas[] = {
      {u"Ident", u"4000000000"}, {u"Actif", u"True"},          {u"Date", FloatToStr(1.5)},
      {u"Nom", u"Bérénice"},     {u"Adresse.Ville", u"Lyon"}, {u"Champ", u"[0,-2,0]"},
      {u"Champ[Mardi]", u"-2"},  {u"Petit", u"[0,0,0]"},      {u"Blob", u"[1,2]"},
      {u"Jour", u"Mercredi"},    {u"Domaine", u"[1..3,10]"},  {u"Domaine.Cycles", u"[1,2,3,10]"},
      {u"Ecart", u"-7"},         {u"Adresse", u"(record)"},
  };
  for (const Cas& c : cas) EXPECT_EQ(Champ(c.champ)->StrContenuChamp(&f), c.texte) << ToUtf8(c.champ);

  EXPECT_TRUE(Champ(u"Jour")->CheckValue(&f));
  f.Jour = static_cast<TypeJourChampsTest>(7);  // beyond the last name
  EXPECT_FALSE(Champ(u"Jour")->CheckValue(&f));
  // A value without a name is shown as its number rather than failing.
  EXPECT_EQ(Champ(u"Jour")->StrContenuChamp(&f), u"7");
  EXPECT_TRUE(Champ(u"Nom")->CheckValue(&f));

  // A field without a type description cannot be shown, and says so.
  TInfoChamp sansType(nullptr, u"X", 0, -1, nullptr);
  EXPECT_EQ(sansType.StrContenuChamp(&f), u"<Invalide, exception dans TInfoChamp.StrContenuChamp>");
  EXPECT_EQ(sansType.ToString(), u"X @0 : tkUnknown");
  EXPECT_TRUE(sansType.CheckValue(&f));
}

TEST_F(InfosChamps, FiltresEtListes) {
  std::vector<String> standards;
  // Each entry has the form "name @offset : kind", and only the part before " @" is kept for the
  // comparison.
  for (const String& s : infos->NomsChamps(mfStd)) standards.push_back(s.substr(0, s.find(u" @")));
  // Records without text form are shown by their fields; a field with one
  // stands for its own fields.
  EXPECT_EQ(standards, (std::vector<String>{
                           u"Ident", u"Actif", u"Date", u"Nom", u"Adresse.Rue", u"Adresse.Ville", u"Champ",
                           u"Champ[Lundi]", u"Champ[Mardi]", u"Champ[Mercredi]", u"Semaine",
                           u"Semaine[Lundi].Rue", u"Semaine[Lundi].Ville", u"Semaine[Mardi].Rue",
                           u"Semaine[Mardi].Ville", u"Semaine[Mercredi].Rue", u"Semaine[Mercredi].Ville", u"Petit",
                           u"Petit[0]", u"Petit[1]", u"Petit[2]", u"Blob", u"Jour", u"Domaine", u"Ecart"}));
  // The raw filter keeps all 31 fields. The standard one keeps 25: it leaves out Adresse, the
  // three records in Semaine and the two fields inside Domaine.
  EXPECT_EQ(infos->NomsChamps(mfRaw).size(), infos->GetListeChamps().size());
  EXPECT_TRUE(Champ(u"Domaine.Valeur")->Parent_Has_Repr());
  EXPECT_FALSE(Champ(u"Adresse.Ville")->Parent_Has_Repr());

  TypeFicheChampsTest f;
  f.Nom = u"N";
  // Contents come in the same order and number as the names under the same filter, which is what
  // makes index 3 stand for Nom and the last one for Ecart.
  std::vector<String> contenus = infos->StrContenuSimple(&f, mfStd);
  ASSERT_EQ(contenus.size(), standards.size());
  EXPECT_EQ(contenus[3], u"N");
  EXPECT_EQ(contenus.back(), u"0");
  std::vector<String> inexistants = infos->ContenuInexistant(mfStd);
  // The list for a missing record has the same length, so it can be set line by line against that
  // of a real record.
  EXPECT_EQ(inexistants.size(), standards.size());
  EXPECT_TRUE(std::all_of(inexistants.begin(), inexistants.end(), [](const String& s) { return s == u"<>"; }));
}

TEST_F(InfosChamps, BooleensEtCardinaux) {
  TypeFicheChampsTest f;
  Champ(u"Actif")->SetBoolean(&f, true);
  EXPECT_TRUE(f.Actif);
  EXPECT_TRUE(Champ(u"Actif")->GetBoolean(&f));
  Champ(u"Ident")->SetCardinal(&f, 12);
  EXPECT_EQ(f.Ident, 12u);
  EXPECT_EQ(Champ(u"Ident")->GetCardinal(&f), 12u);
  // Any other type: false, 0, nothing written.
  f.Jour = Mardi;
  // Jour holds Mardi, so a write of false or 0 would show as Lundi.
  Champ(u"Jour")->SetBoolean(&f, false);
  Champ(u"Jour")->SetCardinal(&f, 0);
  EXPECT_EQ(f.Jour, Mardi);
  EXPECT_FALSE(Champ(u"Jour")->GetBoolean(&f));
  // Actif is true, yet it reads as 0 here because a boolean is not converted to a cardinal.
  EXPECT_EQ(Champ(u"Actif")->GetCardinal(&f), 0u);
}

// A record with a two-dimensional array, described by hand (NV_FIELDS has no
// way to declare one).
struct TypeMatriceTest {
  int32_t Cases[2][3];
};
// Built on the first call and kept for the rest of the program, so every caller gets the same
// pointer. ElemCount is the total over both dimensions, 2 * 3 = 6, while ElemSize is that of one
// integer.
const TTypeInfo* TableauMatrice() {
  static const TTypeInfo* info = [] {
    auto* tableau = new TTypeInfo;
    tableau->Kind = tkArray;
    tableau->Name = u"array[0..1, 0..2] of Integer";
    tableau->Size = sizeof(int32_t[2][3]);
    tableau->ElemType = &TypeInfoRef<int32_t>;
    tableau->ElemSize = 4;
    tableau->ElemCount = 6;
    tableau->DimCount = 2;
    return tableau;
  }();
  return info;
}
const TTypeInfo* TypeMatrice() {
  // The array type is given as a function and the field starts at offset 0, since it is the only
  // one in the record.
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypeMatriceTest", sizeof(TypeMatriceTest), {TRecordField{u"Cases", &TableauMatrice, 0}}, {});
  return info;
}

TEST(InfosChampsTableaux, PlusieursDimensionsDonnentUnSeulDescripteur) {
  auto infos = InfosChampsDuType(TypeMatrice());
  auto liste = infos->GetListeChamps();
  // With more than one dimension the elements are not listed; only the array as a whole has a
  // descriptor.
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0]->NomChamp(), u"Cases");
  EXPECT_TRUE(liste[0]->ValeursEnum().empty());
}

// Index comparers -----------------------------------------------------------

TEST_F(InfosChamps, ComparateurDepuisNoms) {
  // A leading "!" reverses the order of a field, and a trailing "^" makes a text compare without
  // case or accents. Neither belongs to the name, and ToString shows the "!" but not the "^".
  TComparateurChamps index = TComparateurChamps::CreerDepuisChamps({u"!Date", u"Nom^"}, infos.get());
  EXPECT_EQ(index.ToString(), u"[!Date, Nom]");
  EXPECT_EQ(Noms(index.GetChamps()), (std::vector<String>{u"Date", u"Nom"}));

  std::vector<TypeFicheChampsTest> fiches(4);
  fiches[0].Date = 1;
  fiches[0].Nom = u"Zoé";
  fiches[1].Date = 2;
  fiches[1].Nom = u"b";
  fiches[2].Date = 1;
  fiches[2].Nom = u"Élodie";
  fiches[3].Date = 1;
  fiches[3].Nom = u"elodie";
  // Newest first, then by name ignoring case and accents.
  EXPECT_EQ(index.ComparerArticles(&fiches[0], &fiches[1]), 1);
  EXPECT_EQ(index.ComparerArticles(&fiches[2], &fiches[0]), -1);
  EXPECT_EQ(index.ComparerArticles(&fiches[2], &fiches[3]), 0);
  // Only the first field.
  EXPECT_EQ(index.ComparerArticles(&fiches[2], &fiches[0], 1), 0);
  EXPECT_EQ(index.ComparerArticles(&fiches[0], &fiches[1], 1), 1);
  // The index has two fields, so asking for three is an error and is not cut down to two.
  EXPECT_THROW(index.ComparerArticles(&fiches[0], &fiches[1], 3), ERangeError);

  // "^" on a field that is no text keeps the field's own comparer.
  TComparateurChamps parIdent = TComparateurChamps::CreerDepuisChamps({u"Ident^"}, infos.get());
  fiches[0].Ident = 2;
  fiches[1].Ident = 10;
  // 2 comes before 10 as a number; compared as text, "10" would come first and the result would be
  // 1.
  EXPECT_EQ(parIdent.ComparerArticles(&fiches[0], &fiches[1]), -1);

  // Without "^" names compare ignoring case, accents still counting.
  TComparateurChamps parNom = TComparateurChamps::CreerDepuisChamps({u"nom"}, infos.get());
  // "Élodie" and "elodie" still differ by the accent. Once the second becomes "ÉLODIE" only case
  // separates them, and they are equal.
  EXPECT_NE(parNom.ComparerArticles(&fiches[2], &fiches[3]), 0);
  fiches[3].Nom = u"ÉLODIE";
  EXPECT_EQ(parNom.ComparerArticles(&fiches[2], &fiches[3]), 0);
}

TEST_F(InfosChamps, ErreursDeCreationDIndex) {
  try {
    // One unknown field is enough to refuse the whole index, and the message names it without its
    // "!" and "^" marks.
    TComparateurChamps::CreerDepuisChamps({u"Nom", u"!Inconnu^"}, infos.get());
    ADD_FAILURE() << "no error";
  } catch (const EExceptionErreurCreationIndex& e) {
    EXPECT_EQ(e.Message(),
              u"Erreur lors de la création de l'index : Champ \"Inconnu\" inexistant ou infos RTTI non renseignées ! : ");
  }
  try {
    // The field exists but has no comparer, which gives a different message from an unknown name.
    TComparateurChamps::CreerDepuisChamps({u"Adresse"}, infos.get());
    ADD_FAILURE() << "no error";
  } catch (const EExceptionErreurCreationIndex& e) {
    EXPECT_EQ(e.Message(), u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"Adresse\"");
  }
  EXPECT_THROW(TComparateurChamps::CreerDepuisChamps({u"Nom"}, nullptr), EExceptionErreurCreationIndex);

  std::vector<TInfoChamp*> champs = {Champ(u"Ecart"), Champ(u"Nom")};
  TComparateurChamps direct = TComparateurChamps::CreerDepuisInfosChamps(champs);
  EXPECT_EQ(direct.ToString(), u"[Ecart, Nom]");
  TypeFicheChampsTest a, b;
  a.Ecart = 5;
  b.Ecart = 5;
  a.Nom = u"a";
  b.Nom = u"B";
  // Ecart is equal, so Nom decides. Ignoring case, "a" comes before "B"; by character code the
  // capital would come first.
  EXPECT_EQ(direct.ComparerArticles(&a, &b), -1);
  champs.push_back(Champ(u"Adresse"));
  EXPECT_THROW(TComparateurChamps::CreerDepuisInfosChamps(champs), EExceptionErreurCreationIndex);
  // A null descriptor is refused in the same way as a field without a comparer, so a failed lookup
  // cannot slip into an index.
  champs.back() = nullptr;
  EXPECT_THROW(TComparateurChamps::CreerDepuisInfosChamps(champs), EExceptionErreurCreationIndex);

  // A comparer that was never set can still be asked for its text and answers "(nil)".
  TypeComparateur vide;
  EXPECT_EQ(vide.ToString(), u"(nil)");
}

}  // namespace
