#include "serialisation/calls/SerialisateursParametres.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/texts/Flux.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

// The sanitizers' shadow memory cannot live under a limit of the address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NV_ESSAI_AVEC_SANITISEUR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NV_ESSAI_AVEC_SANITISEUR 1
#endif
#endif
#ifdef NV_ESSAI_AVEC_SANITISEUR
#include <sanitizer/allocator_interface.h>
#endif

namespace {

TBytes Ecrire(const std::function<void(IFormatter*)>& ecrire) {
  TFluxMemoire flux;
  TBinaryFormatter f(nullptr, &flux, false);
  ecrire(f.CommeIFormatter());
  return flux.Octets();
}

void Lire(const TBytes& octets, const std::function<void(IFormatter*)>& lire) {
  TFluxMemoire flux(octets);
  TBinaryFormatter f(nullptr, &flux, false);
  lire(f.CommeIFormatter());
}

// A container for the lifetime of a test, released without freeing.
struct Conteneur {
  RefPtr<ISerialisateurParametre> s;
  TConteneurParametre* c;
  explicit Conteneur(RefPtr<ISerialisateurParametre> ser) : s(std::move(ser)), c(s->CreerConteneur(u"P")) {}
  ~Conteneur() { s->LibererConteneur(c, true); }
  template <class T>
  T& Valeur() { return *static_cast<T*>(c->AdresseValeur); }
};

}  // namespace

TEST(SerialisateursParametres, RawOfThreeBytesTravelsAsThreeAndReadsZeroTheFourth) {
  RefPtr<TSerialisateurParametreRaw> raw = TSerialisateurParametreRaw::Create(3);
  EXPECT_EQ(raw->GetTaille(), 4);
  EXPECT_EQ(raw->GetAlignement(), 3);
  Conteneur ecrit(raw);
  ecrit.Valeur<uint32_t>() = 0xAA030201;
  TBytes octets = Ecrire([&](IFormatter* f) { raw->EcrireValeur(ecrit.c, f, nullptr, false); });
  EXPECT_EQ(octets, (TBytes{1, 2, 3}));

  Conteneur lu(raw);
  lu.Valeur<uint32_t>() = 0xFFFFFFFF;
  Lire(octets, [&](IFormatter* f) { raw->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<uint32_t>(), 0x00030201u);
}

TEST(SerialisateursParametres, MemorySizesOfRawValues) {
  struct Cas {
    int32_t utile, memoire;
  };
  for (Cas c : {Cas{0, 1}, Cas{1, 1}, Cas{2, 2}, Cas{3, 4}, Cas{4, 4}, Cas{5, 8}, Cas{7, 8}, Cas{8, 8}, Cas{12, 12}})
    EXPECT_EQ(TSerialisateurParametreRaw::TailleEnMemoire(c.utile), c.memoire) << c.utile;
}

TEST(SerialisateursParametres, DynamicArrayAnnouncedBeyondTheStreamIsRefusedBeforeAnyAllocation) {
  RefPtr<TSerialisateurParametreTableauDynamique> tableau =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreRaw::Create(8));
  // 1,000,000 elements of 8 bytes announced in a 100-byte message.
  TBytes octets(100, 0);
  int32_t annonce = 1000000;
  std::memcpy(octets.data(), &annonce, 4);
  Conteneur lu(tableau);
  EXPECT_EQ(nvtest::MessageLeve([&] { Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); }); }),
            u"Erreur de lecture du flux");
  EXPECT_TRUE(lu.Valeur<std::vector<uint64_t>>().empty());
  EXPECT_EQ(lu.Valeur<std::vector<uint64_t>>().capacity(), 0u);

  // Negative counts too; and a count whose byte size overflows.
  for (int32_t n : {-1, std::numeric_limits<int32_t>::max()}) {
    std::memcpy(octets.data(), &n, 4);
    EXPECT_EQ(nvtest::MessageLeve([&] { Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); }); }),
              u"Erreur de lecture du flux")
        << n;
  }
}

// Each empty string travels in 4 bytes: many of them are no reason to refuse
// the array, whatever a string takes in memory.
TEST(SerialisateursParametres, ManyEmptyStringsAreNotTakenForAnOversizedArray) {
  RefPtr<TSerialisateurParametreTableauDynamique> tableau =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreString::Create());
  TBytes octets = Ecrire([](IFormatter* f) {
    f->EcrireInteger(1000);
    for (int i = 0; i < 1000; ++i) f->EcrireString(u"");
  });
  Conteneur lu(tableau);
  Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<std::vector<String>>().size(), 1000u);
}

TEST(SerialisateursParametres, TruncatedArrayLeavesNoPartialArray) {
  RefPtr<TSerialisateurParametreTableauDynamique> tableau =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreString::Create());
  // Three strings announced, one present.
  TBytes octets = Ecrire([&](IFormatter* f) {
    f->EcrireInteger(3);
    f->EcrireString(u"un");
  });
  Conteneur lu(tableau);
  lu.Valeur<std::vector<String>>() = {u"ancien"};
  EXPECT_EQ(nvtest::MessageLeve([&] { Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); }); }),
            u"Erreur de lecture du flux");
  EXPECT_TRUE(lu.Valeur<std::vector<String>>().empty());
}

TEST(SerialisateursParametres, DynamicArraysOfStringsRoundTripAndEmptyTravelsAsZero) {
  RefPtr<TSerialisateurParametreTableauDynamique> tableau =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreString::Create());
  // A reference in descriptions, our vector in memory.
  EXPECT_EQ(tableau->GetTaille(), 8);
  EXPECT_EQ(TailleEnMemoireParametre(tableau.get()), static_cast<int32_t>(sizeof(std::vector<String>)));
  Conteneur vide(tableau);
  EXPECT_EQ(Ecrire([&](IFormatter* f) { tableau->EcrireValeur(vide.c, f, nullptr, false); }), (TBytes{0, 0, 0, 0}));

  TBytes octets = Ecrire([&](IFormatter* f) {
    f->EcrireInteger(2);
    f->EcrireString(u"été");
    f->EcrireString(u"hiver");
  });
  Conteneur lu(tableau);
  Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<std::vector<String>>(), (std::vector<String>{u"été", u"hiver"}));
  EXPECT_EQ(Ecrire([&](IFormatter* f) { tableau->EcrireValeur(lu.c, f, nullptr, false); }), octets);

  // A caller's vector (what a frame points at) is copied in and out; each
  // side keeps its own vector.
  std::vector<String> appelant{u"a", u"b", u"c"};
  Conteneur copie(tableau);
  tableau->CopierValeur(&appelant, copie.c->AdresseValeur, true);
  appelant[0] = u"changé";
  EXPECT_EQ(copie.Valeur<std::vector<String>>(), (std::vector<String>{u"a", u"b", u"c"}));
  tableau->CopierValeur(lu.c->AdresseValeur, &appelant, true);
  EXPECT_EQ(appelant, (std::vector<String>{u"été", u"hiver"}));
  Lire(Ecrire([](IFormatter* f) { f->EcrireInteger(0); }),
       [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_TRUE(lu.Valeur<std::vector<String>>().empty());
  EXPECT_EQ(appelant.size(), 2u);
}

namespace {
struct TypePointEssai {
  NV_FIELDS(TypePointEssai, (Nom, String), (X, int32_t))
};
}  // namespace

TEST(SerialisateursParametres, DynamicArraysOfAnyDescribedVectorReadAndWriteTheRealVector) {
  // Vectors of vectors of integers, and of records holding strings, through
  // the operations recorded for their descriptions.
  RefPtr<TSerialisateurParametreTableauDynamique> interne =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreRaw::Create(4),
                                                      TypeInfoTableauParametre<std::vector<int32_t>>());
  RefPtr<TSerialisateurParametreTableauDynamique> tableau = TSerialisateurParametreTableauDynamique::Create(
      interne, TypeInfoTableauParametre<std::vector<std::vector<int32_t>>>());
  std::vector<std::vector<int32_t>> valeur{{1, 2}, {}, {-3}};
  Conteneur ecrit(tableau);
  tableau->CopierValeur(&valeur, ecrit.c->AdresseValeur, false);
  TBytes octets = Ecrire([&](IFormatter* f) { tableau->EcrireValeur(ecrit.c, f, nullptr, false); });
  TBytes attendu = Ecrire([](IFormatter* f) {
    for (int32_t n : {3, 2, 1, 2, 0, 1, -3}) f->EcrireInteger(n);
  });
  EXPECT_EQ(octets, attendu);
  Conteneur lu(tableau);
  Lire(octets, [&](IFormatter* f) { tableau->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<std::vector<std::vector<int32_t>>>(), valeur);

  RefPtr<TSerialisateurParametreRecord> point = New<TSerialisateurParametreRecord>(true);
  point->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  point->AjouterMembre(u"X", TSerialisateurParametreRaw::Create(4));
  point->Disposer();
  EXPECT_EQ(point->GetTaille(), 16);  // a string (8) and an Int32, rounded to 8
  ASSERT_EQ(point->TailleEnMemoire(), static_cast<int32_t>(sizeof(TypePointEssai)));
  RefPtr<TSerialisateurParametreTableauDynamique> points =
      TSerialisateurParametreTableauDynamique::Create(point, TypeInfoTableauParametre<std::vector<TypePointEssai>>());
  TBytes octetsPoints = Ecrire([](IFormatter* f) {
    f->EcrireInteger(2);
    f->EcrireString(u"nord");
    f->EcrireInteger(7);
    f->EcrireString(u"sud");
    f->EcrireInteger(-7);
  });
  Conteneur luPoints(points);
  Lire(octetsPoints, [&](IFormatter* f) { points->LireValeur(luPoints.c, f, nullptr, false); });
  const auto& v = luPoints.Valeur<std::vector<TypePointEssai>>();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].Nom, u"sud");
  EXPECT_EQ(v[1].X, -7);

  // A record vector whose construction nobody recorded cannot be held.
  RefPtr<TSerialisateurParametreTableauDynamique> inconnu = TSerialisateurParametreTableauDynamique::Create(point);
  EXPECT_EQ(nvtest::MessageLeve([&] { delete inconnu->CreerConteneur(u"X"); }),
            u"Tableau dynamique dont la représentation en mémoire est inconnue (éléments "
            u"TSerialisateurParametreRecord)");
}

TEST(SerialisateursParametres, OpenArrays) {
  RefPtr<TSerialisateurParametreTableauOuvert> ouvert =
      TSerialisateurParametreTableauOuvert::Create(TSerialisateurParametreRaw::Create(4));
  EXPECT_EQ(ouvert->GetTaille(), 16);
  EXPECT_EQ(ouvert->GetNombreEmplacements(), 2);
  Conteneur vide(ouvert);
  EXPECT_EQ(Ecrire([&](IFormatter* f) { ouvert->EcrireValeur(vide.c, f, nullptr, false); }),
            (TBytes{0xFF, 0xFF, 0xFF, 0xFF}));

  int32_t valeurs[] = {7, 8, 9};
  Conteneur ecrit(ouvert);
  ecrit.Valeur<TypeTableauOuvert>() = {valeurs, 2};
  TBytes octets = Ecrire([&](IFormatter* f) { ouvert->EcrireValeur(ecrit.c, f, nullptr, false); });
  EXPECT_EQ(octets, (TBytes{2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0}));
  Conteneur lu(ouvert);
  Lire(octets, [&](IFormatter* f) { ouvert->LireValeur(lu.c, f, nullptr, false); });
  TypeTableauOuvert v = lu.Valeur<TypeTableauOuvert>();
  ASSERT_EQ(v.Haut, 2);
  EXPECT_EQ(static_cast<int32_t*>(v.Adresse)[2], 9);

  TBytes enorme = Ecrire([](IFormatter* f) { f->EcrireInteger(50000000); });
  EXPECT_EQ(nvtest::MessageLeve([&] { Lire(enorme, [&](IFormatter* f) { ouvert->LireValeur(lu.c, f, nullptr, false); }); }),
            u"Erreur de lecture du flux");
  TBytes negatif = Ecrire([](IFormatter* f) { f->EcrireInteger(-2); });
  EXPECT_EQ(nvtest::MessageLeve([&] { Lire(negatif, [&](IFormatter* f) { ouvert->LireValeur(lu.c, f, nullptr, false); }); }),
            u"Erreur de lecture du flux");
}

TEST(SerialisateursParametres, StringsAreBoundedByWhatTheMessageStillHolds) {
  RefPtr<TSerialisateurParametreString> s = TSerialisateurParametreString::Create();
  Conteneur lu(s);
  for (int32_t annonce : {1000000, 97, -5}) {
    TBytes octets(100, 'a');
    std::memcpy(octets.data(), &annonce, 4);
    EXPECT_EQ(nvtest::MessageLeve([&] { Lire(octets, [&](IFormatter* f) { s->LireValeur(lu.c, f, nullptr, false); }); }),
              u"Erreur de lecture du flux")
        << annonce;
  }
  TBytes juste(100, 'a');
  int32_t n = 96;
  std::memcpy(juste.data(), &n, 4);
  Lire(juste, [&](IFormatter* f) { s->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<String>().size(), 96u);
}

TEST(SerialisateursParametres, RecordsLayOutTheirMembersAndTravelMemberByMember) {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Petit", TSerialisateurParametreRaw::Create(1));
  r->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  r->AjouterMembre(u"Entier", TSerialisateurParametreRaw::Create(4));
  r->Disposer();
  // The description: the string takes 8 bytes, as a reference.
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(1)->Offset, 8);
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(2)->Offset, 16);
  EXPECT_EQ(r->GetTaille(), 24);
  // The image in memory holds our String object.
  int32_t apresNom = 8 + static_cast<int32_t>(sizeof(String));
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(1)->OffsetEnMemoire, 8);
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(2)->OffsetEnMemoire, apresNom);
  EXPECT_EQ(r->TailleEnMemoire(), apresNom + 8);
  EXPECT_TRUE(r->EstGere());

  r->Compacte = true;
  r->Disposer();
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(1)->Offset, 1);
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(2)->Offset, 9);
  EXPECT_EQ(r->GetTaille(), 13);
  EXPECT_EQ(r->GetAlignement(), 1);
  // In memory the string stays an aligned object; the raw member follows it unaligned.
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(1)->OffsetEnMemoire, 8);
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(2)->OffsetEnMemoire, apresNom);
  EXPECT_EQ(r->TailleEnMemoire(), apresNom + 8);
  r->Compacte = false;
  r->Disposer();

  Conteneur ecrit(r);
  uint8_t* image = static_cast<uint8_t*>(ecrit.c->AdresseValeur);
  image[0] = 5;
  *reinterpret_cast<String*>(image + 8) = u"Noël";
  int32_t entier = -3;
  std::memcpy(image + apresNom, &entier, 4);
  TBytes octets = Ecrire([&](IFormatter* f) { r->EcrireValeur(ecrit.c, f, nullptr, false); });
  TBytes attendu = Ecrire([&](IFormatter* f) {
    f->EcrireByte(5);
    f->EcrireString(u"Noël");
    f->EcrireInteger(-3);
  });
  EXPECT_EQ(octets, attendu);

  Conteneur lu(r);
  Lire(octets, [&](IFormatter* f) { r->LireValeur(lu.c, f, nullptr, false); });
  uint8_t* relu = static_cast<uint8_t*>(lu.c->AdresseValeur);
  EXPECT_EQ(relu[0], 5);
  EXPECT_EQ(*reinterpret_cast<String*>(relu + 8), u"Noël");
}

TEST(SerialisateursParametres, CompactnessIsDecidedFromTheRealLayout) {
  // Int8 then Int32: at offset 1 (size 5) compact; at offset 4 (size 8) not.
  EXPECT_TRUE(TSerialisateurParametreRecord::EstCompacte({0, 1}, {1, 4}, {1, 4}, 5, 4));
  EXPECT_FALSE(TSerialisateurParametreRecord::EstCompacte({0, 4}, {1, 4}, {1, 4}, 8, 4));
  // Nothing tells (all aligned already): not compact.
  EXPECT_FALSE(TSerialisateurParametreRecord::EstCompacte({0, 4}, {4, 4}, {4, 4}, 8, 4));
  // Only the trailing padding tells.
  EXPECT_TRUE(TSerialisateurParametreRecord::EstCompacte({0, 4}, {4, 1}, {4, 1}, 5, 4));
}

namespace {
class TObjetCompte : public TObjetSerialisable {
  NV_OBJET_SERIALISABLE(TObjetCompte, TObjetSerialisable);

 public:
  explicit TObjetCompte(bool AAvecLiberation = false) : TObjetSerialisable(AAvecLiberation) {}
  ~TObjetCompte() override { ++Destructions; }
  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override { f->EcrireInteger(Valeur); }
  void Deserialiser(IFormatter* f, TypeClasseFormatSerialisation) override { Valeur = f->LireInteger(); }
  int32_t Valeur = 0;
  static inline int Destructions = 0;
};
}  // namespace

TEST(SerialisateursParametres, RecordWithAnObjectMemberFreesItOnce) {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Objet", TSerialisateurParametreObject::Create());
  r->Disposer();
  TConteneurParametre* c = r->CreerConteneur(u"R");
  *static_cast<TObjetInterfacable**>(c->AdresseValeur) = NewObject<TObjetCompte>(false);
  // Writing copies the member into its sub-container too.
  Ecrire([&](IFormatter* f) { r->EcrireValeur(c, f, nullptr, true); });
  TObjetCompte::Destructions = 0;
  r->LibererConteneur(c, true);
  EXPECT_EQ(TObjetCompte::Destructions, 1);
}

TEST(SerialisateursParametres, ObjectsTravelWholeOrAsStateOnly) {
  DeclarerClasseSerialisable<TObjetCompte>();
  RefPtr<TSerialisateurParametreObject> s = TSerialisateurParametreObject::Create();
  Conteneur ecrit(s);
  auto* objet = NewObject<TObjetCompte>(false);
  objet->Valeur = 41;
  ecrit.Valeur<TObjetInterfacable*>() = objet;
  TBytes entier = Ecrire([&](IFormatter* f) { s->EcrireValeur(ecrit.c, f, nullptr, false); });
  TBytes etat = Ecrire([&](IFormatter* f) { s->EcrireValeur(ecrit.c, f, nullptr, true); });
  EXPECT_EQ(etat, (TBytes{41, 0, 0, 0}));

  Conteneur lu(s);
  Lire(entier, [&](IFormatter* f) { s->LireValeur(lu.c, f, nullptr, false); });
  auto* relu = dynamic_cast<TObjetCompte*>(lu.Valeur<TObjetInterfacable*>());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->Valeur, 41);

  // State only: into the object already held, updated in place.
  objet->Valeur = 0;
  Lire(etat, [&](IFormatter* f) { s->LireValeur(ecrit.c, f, nullptr, true); });
  EXPECT_EQ(ecrit.Valeur<TObjetInterfacable*>(), objet);
  EXPECT_EQ(objet->Valeur, 41);
}

TEST(SerialisateursParametres, TickTimesRelativeToNowComeBackAsTheReadersTickRounded) {
  RefPtr<TSerialisateurParametreTickCountRel> s =
      TSerialisateurParametreTickCountRel::Create(gctRelatifAMaintenant, 1000);
  // Received: 1.6 s from now; read as now + 1600 rounded to the nearest second.
  int64_t avant = TickCountMs();
  int64_t t = s->Convertir(1600);
  int64_t apres = TickCountMs();
  EXPECT_EQ(t % 1000, 0);
  EXPECT_GE(t, (avant + 1600 + 500) / 1000 * 1000);
  EXPECT_LE(t, (apres + 1600 + 500) / 1000 * 1000);

  RefPtr<TSerialisateurParametreTickCountRel> absolu = TSerialisateurParametreTickCountRel::Create(gctTickCountAbsolu, 0);
  Conteneur c(absolu);
  c.Valeur<int64_t>() = 123456;
  TBytes octets = Ecrire([&](IFormatter* f) { absolu->EcrireValeur(c.c, f, nullptr, false); });
  ASSERT_EQ(octets.size(), 8u);
  Conteneur lu(absolu);
  Lire(octets, [&](IFormatter* f) { absolu->LireValeur(lu.c, f, nullptr, false); });
  // Written as UTC, read back as a tick: each conversion reads both clocks, so
  // the round trip may differ by the clocks' drift between the two reads.
  EXPECT_NEAR(static_cast<double>(lu.Valeur<int64_t>()), 123456.0, 5.0);
  // An unknown kind of conversion reads as 0.
  RefPtr<TSerialisateurParametreTickCountRel> p = TSerialisateurParametreTickCountRel::Create(
      static_cast<TypeGenreConversionTickCountRel>(2), 1000);
  EXPECT_EQ(p->Convertir(5), 0);
}

TEST(SerialisateursParametres, ExtremeTickTimesFromAPeerSaturateInsteadOfWrapping) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Cas {
    const char* nom;
    TypeGenreConversionTickCountRel genre;
    int64_t precision;
    int64_t recu;
    int64_t attendu;
  };
  const Cas cas[] = {
      {"relative, far future", gctRelatifAMaintenant, 0, kMax, kMax},
      {"relative, far future rounded", gctRelatifAMaintenant, 1000, kMax, kMax - kMax % 1000},
      {"absolute, far past", gctTickCountAbsolu, 0, kMin, kMin},
      {"absolute, far past, precision -1", gctTickCountAbsolu, -1, kMin, kMin},
      {"absolute, far past, precision INT64_MIN", gctTickCountAbsolu, kMin, kMin, kMin},
      {"relative, far future, precision INT64_MAX", gctRelatifAMaintenant, kMax, kMax, kMax},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    RefPtr<TSerialisateurParametreTickCountRel> s = TSerialisateurParametreTickCountRel::Create(c.genre, c.precision);
    const TBytes recu = Ecrire([&](IFormatter* f) { f->EcrireInt64(c.recu); });
    Conteneur lu(s);
    Lire(recu, [&](IFormatter* f) { s->LireValeur(lu.c, f, nullptr, false); });
    EXPECT_EQ(lu.Valeur<int64_t>(), c.attendu);
  }
  // Writing an extreme tick time sends the farthest instant, not a wrapped one.
  for (const auto& [genre, tick, attendu] : {std::tuple{gctRelatifAMaintenant, kMin, kMin},
                                            std::tuple{gctTickCountAbsolu, kMax, kMax}}) {
    RefPtr<TSerialisateurParametreTickCountRel> s = TSerialisateurParametreTickCountRel::Create(genre, 0);
    Conteneur c(s);
    c.Valeur<int64_t>() = tick;
    const TBytes ecrit = Ecrire([&](IFormatter* f) { s->EcrireValeur(c.c, f, nullptr, false); });
    int64_t x = 0;
    Lire(ecrit, [&](IFormatter* f) { x = f->LireInt64(); });
    EXPECT_EQ(x, attendu);
  }
}

TEST(SerialisateursParametres, SerializersTravelInsideDescriptionsAndAreReadBackByName) {
  RecenserSerialisateursParametres();
  RefPtr<TSerialisateurParametreTableauTailleFixe> fixe =
      TSerialisateurParametreTableauTailleFixe::Create(TSerialisateurParametreTickCountRel::Create(gctRelatifAMaintenant, 10), 3);
  EXPECT_EQ(fixe->GetTaille(), 24);
  TBytes octets = Ecrire([&](IFormatter* f) { f->EcrireObjetInterface(fixe->InterfaceDeBase(), nullptr); });
  RefPtr<IInterface> lu;
  Lire(octets, [&](IFormatter* f) { lu = f->LireObjetInterface(nullptr); });
  RefPtr<ISerialisateurParametre> relu = QueryRef<ISerialisateurParametre>(lu);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->GetTaille(), 24);
  auto* t = dynamic_cast<TSerialisateurParametreTableauTailleFixe*>(relu.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->NombreElements, 3);
  auto* e = dynamic_cast<TSerialisateurParametreTickCountRel*>(t->DescriptionElements()->Serialisateur.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Genre, gctRelatifAMaintenant);
  EXPECT_EQ(e->Precision, 10);

  // An incompatible element serializer is refused.
  EXPECT_EQ(nvtest::MessageLeve([&] { t->SetSerialisateurElements(TSerialisateurParametreRaw::Create(2)); }),
            u"Les types sérialisateurs de paramètres sont incompatibles.");
}

// Descriptions read from a peer whose sizes or offsets would go beyond an
// Int32 are refused, never laid out with a wrapped size.
TEST(SerialisateursParametres, DescriptionsBeyondAnInt32AreRefused) {
  RecenserSerialisateursParametres();
  auto relire = [](TObjetInterfacable* objet) {
    TBytes octets = Ecrire([&](IFormatter* f) { f->EcrireObjet(objet, nullptr); });
    return nvtest::MessageLeve([&] { Lire(octets, [](IFormatter* f) { LibererObjetLu(f->LireObjet(nullptr)); }); });
  };
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"A", TSerialisateurParametreRaw::Create(0x45000000));
  r->AjouterMembre(u"B", TSerialisateurParametreRaw::Create(0x45000000));
  EXPECT_EQ(relire(r.get()), u"Erreur de lecture du flux");  // 2 × 1.1 GB, not laid out
  // A fixed-size array of 2^30 strings: 8 GB described, 32 GB in memory.
  RefPtr<TSerialisateurParametreTableauTailleFixe> fixe =
      TSerialisateurParametreTableauTailleFixe::Create(TSerialisateurParametreString::Create(), 1 << 30);
  EXPECT_EQ(relire(fixe.get()), u"Erreur de lecture du flux");
  // Within the bounds, the same descriptions read back.
  RefPtr<TSerialisateurParametreRecord> petit = New<TSerialisateurParametreRecord>(true);
  petit->AjouterMembre(u"A", TSerialisateurParametreRaw::Create(0x10000000));
  petit->AjouterMembre(u"B", TSerialisateurParametreRaw::Create(0x10000000));
  EXPECT_EQ(relire(petit.get()), u"(rien)");
}

namespace {

constexpr uint64_t kMemoireLimiteeEssai = 1ull << 30;

#ifdef NV_ESSAI_AVEC_SANITISEUR
// Under a sanitizer the limit is kept by its allocator: past it, the child ends.
void FinSiMemoireDepassee(const volatile void*, size_t) {
  if (__sanitizer_get_current_allocated_bytes() > kMemoireLimiteeEssai) ::_exit(3);
}
#endif

// Reads `octets` into `objet` (its state, as descriptions are read) in a child
// process whose memory is limited to 1 GB; answers the message of the error
// the reading ended in, "(rien)" without one, or how the child ended.
std::string LireEtatAvecMemoireLimitee(TObjetInterfacable* objet, const TBytes& octets) {
  int tube[2];
  if (::pipe(tube) != 0) return "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tube[0]);
#ifdef NV_ESSAI_AVEC_SANITISEUR
    __sanitizer_install_malloc_and_free_hooks(&FinSiMemoireDepassee, nullptr);
#else
    rlimit limite{kMemoireLimiteeEssai, kMemoireLimiteeEssai};
    ::setrlimit(RLIMIT_AS, &limite);
#endif
    std::string rapport;
    try {
      rapport = ToUtf8(nvtest::MessageLeve([&] {
        Lire(octets, [&](IFormatter* f) { FormatOuDefaut(nullptr)->DeserialiserObjet(objet, f); });
      }));
    } catch (const std::exception& e) {
      rapport = std::string("exception : ") + e.what();
    }
    if (::write(tube[1], rapport.data(), rapport.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(tube[1]);
  std::string rapport;
  char tampon[256];
  for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) rapport.append(tampon, static_cast<size_t>(n));
  ::close(tube[0]);
  int etat = 0;
  ::waitpid(pid, &etat, 0);
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0) rapport += "(fin anormale)";
  return rapport;
}

// The state of `objet` as written, its Int32 at `position` (from the end when
// negative) replaced by the largest count.
TBytes EtatAvecNombreMaximal(TObjetInterfacable* objet, int64_t position) {
  TBytes octets = Ecrire([&](IFormatter* f) { FormatOuDefaut(nullptr)->SerialiserObjet(objet, f); });
  const size_t ou = static_cast<size_t>(position < 0 ? static_cast<int64_t>(octets.size()) + position : position);
  const int32_t maximal = std::numeric_limits<int32_t>::max();
  std::memcpy(octets.data() + ou, &maximal, 4);
  return octets;
}

}  // namespace

// A description that announces more members, methods or couplings than its
// message holds ends in a read error after what is there, without making the
// announced number of descriptions in advance.
TEST(SerialisateursParametres, CountsAnnouncedBeyondTheMessageEndInAReadError) {
  RecenserSerialisateursParametres();
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"A", TSerialisateurParametreRaw::Create(4));
  r->Disposer();
  RefPtr<TSerialisateurParametreRecord> relu = New<TSerialisateurParametreRecord>(true);
  EXPECT_EQ(LireEtatAvecMemoireLimitee(relu.get(), EtatAvecNombreMaximal(r.get(), 1)), "Erreur de lecture du flux");

  RefPtr<TInfoServiceInvocable> service = TInfoServiceInvocable::Create();
  service->NomService = u"S";
  RefPtr<TInfoServiceInvocable> serviceRelu = TInfoServiceInvocable::Create();
  EXPECT_EQ(LireEtatAvecMemoireLimitee(serviceRelu.get(), EtatAvecNombreMaximal(service.get(), -4)),
            "Erreur de lecture du flux");

  TInfoMethodeServiceInvocable methode, methodeRelue;
  methode.Nom = u"M";
  EXPECT_EQ(LireEtatAvecMemoireLimitee(&methodeRelue, EtatAvecNombreMaximal(&methode, -4)), "Erreur de lecture du flux");
}

TEST(SerialisateursParametres, InterfacesKeepTheirGuidAndAreCompatibleOnlyWithTheSame) {
  constexpr GUID a = GUID::Parse("{11111111-2222-3333-4444-555555555555}");
  constexpr GUID b = GUID::Parse("{11111111-2222-3333-4444-666666666666}");
  RefPtr<TSerialisateurParametreInterface> ia = TSerialisateurParametreInterface::Create(a);
  EXPECT_TRUE(ia->EstCompatibleAvec(TSerialisateurParametreInterface::Create(a).get()));
  EXPECT_FALSE(ia->EstCompatibleAvec(TSerialisateurParametreInterface::Create(b).get()));
  EXPECT_FALSE(ia->EstCompatibleAvec(TSerialisateurParametreRaw::Create(8).get()));
  // A nil interface travels as a nil object and reads back as nil.
  Conteneur c(ia);
  TBytes octets = Ecrire([&](IFormatter* f) { ia->EcrireValeur(c.c, f, nullptr, false); });
  Conteneur lu(ia);
  Lire(octets, [&](IFormatter* f) { ia->LireValeur(lu.c, f, nullptr, false); });
  EXPECT_EQ(lu.Valeur<IInterface*>(), nullptr);
}

namespace {
// A raw value of four bytes that travels negated.
class TSerialisateurRawNegatif : public TSerialisateurParametreRaw {
  NV_CLASSE(TSerialisateurRawNegatif, TSerialisateurParametreRaw);

 public:
  TSerialisateurRawNegatif() : TSerialisateurParametreRaw(true) { Definir(4, 4); }
  void EcrireValeur(TConteneurParametre* c, IFormatter* f, TypeClasseFormatSerialisation, bool) override {
    int32_t v;
    std::memcpy(&v, c->AdresseValeur, 4);
    f->EcrireInteger(-v);
  }
  void LireValeur(TConteneurParametre* c, IFormatter* f, TypeClasseFormatSerialisation, bool) override {
    const int32_t v = -f->LireInteger();
    std::memcpy(c->AdresseValeur, &v, 4);
  }
};
}  // namespace

TEST(SerialisateursParametres, RecordMembersReadInPlaceLeaveNothingOfTheFormerValueAndFollowANewSerializer) {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Entier", TSerialisateurParametreRaw::Create(4));
  r->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  r->AjouterMembre(u"Trois", TSerialisateurParametreRaw::Create(3, 1));
  r->AjouterMembre(u"Liste", TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreString::Create(),
                                                                           TypeInfoTableauParametre<std::vector<String>>()));
  r->Disposer();
  ASSERT_FALSE(r->FinalisationVide());  // the list is neither bytes nor a string
  const auto membre = [&](uint8_t* image, int32_t i) { return image + r->InfoChamps.GetInfoParametre(i)->OffsetEnMemoire; };

  Conteneur c(r);
  uint8_t* image = static_cast<uint8_t*>(c.c->AdresseValeur);
  const int32_t sept = 7;
  std::memcpy(membre(image, 0), &sept, 4);
  *reinterpret_cast<String*>(membre(image, 1)) = u"un nom assez long pour le tas";
  std::memcpy(membre(image, 2), "abc", 3);
  *reinterpret_cast<std::vector<String>*>(membre(image, 3)) = {u"x", u"yz"};
  const TBytes premier = Ecrire([&](IFormatter* f) { r->EcrireValeur(c.c, f, nullptr, false); });
  EXPECT_EQ(premier, Ecrire([&](IFormatter* f) {
              f->EcrireInteger(7);
              f->EcrireString(u"un nom assez long pour le tas");
              const uint8_t abc[3] = {'a', 'b', 'c'};
              f->EcrireOctets(abc, 3);
              f->EcrireInteger(2);
              f->EcrireString(u"x");
              f->EcrireString(u"yz");
            }));

  // Read over a record that held other values: each member takes the one read.
  const TBytes second = Ecrire([&](IFormatter* f) {
    f->EcrireInteger(-1);
    f->EcrireString(u"");
    const uint8_t def[3] = {'d', 'e', 'f'};
    f->EcrireOctets(def, 3);
    f->EcrireInteger(0);
  });
  std::memset(membre(image, 2), 0xFF, 4);
  Lire(second, [&](IFormatter* f) { r->LireValeur(c.c, f, nullptr, false); });
  int32_t entier;
  std::memcpy(&entier, membre(image, 0), 4);
  EXPECT_EQ(entier, -1);
  EXPECT_EQ(*reinterpret_cast<String*>(membre(image, 1)), u"");
  EXPECT_EQ(std::memcmp(membre(image, 2), "def\0", 4), 0);  // the fourth byte zeroed, as the raw value reads
  EXPECT_TRUE(reinterpret_cast<std::vector<String>*>(membre(image, 3))->empty());

  // A member given another (compatible) serializer after the layout is served by it.
  r->InfoChamps.GetInfoParametre(0)->SetSerialisateur(RefPtr<ISerialisateurParametre>(New<TSerialisateurRawNegatif>().get()));
  std::memcpy(membre(image, 0), &sept, 4);
  const TBytes negatif = Ecrire([&](IFormatter* f) { r->EcrireValeur(c.c, f, nullptr, false); });
  ASSERT_GE(negatif.size(), 4u);
  int32_t ecrit;
  std::memcpy(&ecrit, negatif.data(), 4);
  EXPECT_EQ(ecrit, -7);
  Lire(negatif, [&](IFormatter* f) { r->LireValeur(c.c, f, nullptr, false); });
  std::memcpy(&entier, membre(image, 0), 4);
  EXPECT_EQ(entier, 7);
}

TEST(SerialisateursParametres, ARecordOfBytesAndStringsIsEmptyOnceFinalised) {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Entier", TSerialisateurParametreRaw::Create(4));
  r->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  r->Disposer();
  EXPECT_TRUE(r->FinalisationVide());
  Conteneur c(r);
  uint8_t* image = static_cast<uint8_t*>(c.c->AdresseValeur);
  const int32_t sept = 7;
  std::memcpy(image + r->InfoChamps.GetInfoParametre(0)->OffsetEnMemoire, &sept, 4);
  *reinterpret_cast<String*>(image + r->InfoChamps.GetInfoParametre(1)->OffsetEnMemoire) = u"quelque chose de long";
  r->FinaliserValeur(image, true);
  EXPECT_EQ(Ecrire([&](IFormatter* f) { r->EcrireValeur(c.c, f, nullptr, false); }),
            Ecrire([&](IFormatter* f) {
              f->EcrireInteger(0);
              f->EcrireString(u"");
            }));
  // A member given another serializer after the layout: no longer taken for granted.
  r->InfoChamps.GetInfoParametre(0)->SetSerialisateur(RefPtr<ISerialisateurParametre>(New<TSerialisateurRawNegatif>().get()));
  EXPECT_FALSE(r->FinalisationVide());
}

namespace {
// Two Integers' bytes.
TBytes Octets4(int32_t a, int32_t b) {
  TBytes r(8);
  std::memcpy(r.data(), &a, 4);
  std::memcpy(r.data() + 4, &b, 4);
  return r;
}

// A serializer with a value in its container, for the direct forms.
struct TypeCasParametreDirect {
  const char* Nom;
  RefPtr<ISerialisateurParametre> Serialisateur;
  std::function<void(TConteneurParametre*)> Remplir;
  // A tick time travels as UTC milliseconds through the clocks of the
  // moment: two writes of one value may differ by a millisecond.
  bool Horloge = false;
};

// The same bytes; for a tick time between two Integers, the same time within
// a few milliseconds.
void AttendreMemesOctetsParametre(const TypeCasParametreDirect& cas, const TBytes& a, const TBytes& b) {
  if (!cas.Horloge) {
    EXPECT_EQ(a, b);
    return;
  }
  ASSERT_EQ(a.size(), 16u);
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(TBytes(a.begin(), a.begin() + 4), TBytes(b.begin(), b.begin() + 4));
  EXPECT_EQ(TBytes(a.end() - 4, a.end()), TBytes(b.end() - 4, b.end()));
  int64_t x, y;
  std::memcpy(&x, a.data() + 4, 8);
  std::memcpy(&y, b.data() + 4, 8);
  EXPECT_LE(std::abs(x - y), 5);
}

std::vector<TypeCasParametreDirect> CasParametresDirects() {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Entier", TSerialisateurParametreRaw::Create(4));
  r->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  r->AjouterMembre(u"Trois", TSerialisateurParametreRaw::Create(3, 1));
  r->AjouterMembre(u"Liste", TSerialisateurParametreTableauDynamique::Create(
                                 TSerialisateurParametreString::Create(), TypeInfoTableauParametre<std::vector<String>>()));
  r->AjouterMembre(u"Negatif", RefPtr<ISerialisateurParametre>(New<TSerialisateurRawNegatif>().get()));
  r->Disposer();
  const auto membre = [r](TConteneurParametre* c, int32_t i) {
    return static_cast<uint8_t*>(c->AdresseValeur) + r->InfoChamps.GetInfoParametre(i)->OffsetEnMemoire;
  };
  const auto valeur = [](auto v) {
    return [v](TConteneurParametre* c) { std::memcpy(c->AdresseValeur, &v, sizeof v); };
  };
  return {
      {"Integer", TSerialisateurParametreRaw::Create(4), valeur(int32_t{-7})},
      {"three bytes", TSerialisateurParametreRaw::Create(3), valeur(uint32_t{0xAA030201})},
      {"Boolean", TSerialisateurParametreRaw::Create(1, 1), valeur(uint8_t{1})},
      {"Word", TSerialisateurParametreRaw::Create(2), valeur(uint16_t{0xBEEF})},
      {"Int64", TSerialisateurParametreRaw::Create(8), valeur(int64_t{-5})},
      {"GUID", TSerialisateurParametreRaw::Create(16, 4), valeur("{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid)},
      {"Double", TSerialisateurParametreFlottant::Create(8), valeur(-2.25)},
      {"Single", TSerialisateurParametreFlottant::Create(4), valeur(1.5f)},
      {"tick time", TSerialisateurParametreTickCountRel::Create(gctTickCountAbsolu, 0), valeur(int64_t{123456}), true},
      {"ASCII text", TSerialisateurParametreString::Create(),
       [](TConteneurParametre* c) { *static_cast<String*>(c->AdresseValeur) = u"carte 12"; }},
      {"other text", TSerialisateurParametreString::Create(),
       [](TConteneurParametre* c) { *static_cast<String*>(c->AdresseValeur) = u"\u00e9t\u00e9 \U0001F600"; }},
      {"negated by a subclass", RefPtr<ISerialisateurParametre>(New<TSerialisateurRawNegatif>().get()),
       valeur(int32_t{9})},
      {"dynamic array", TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreRaw::Create(4),
                                                                        TypeInfoTableauParametre<std::vector<int32_t>>()),
       [](TConteneurParametre* c) { *static_cast<std::vector<int32_t>*>(c->AdresseValeur) = {1, -2, 3}; }},
      {"record", r,
       [membre](TConteneurParametre* c) {
         const int32_t sept = 7;
         std::memcpy(membre(c, 0), &sept, 4);
         *reinterpret_cast<String*>(membre(c, 1)) = u"un nom";
         std::memcpy(membre(c, 2), "abc", 3);
         *reinterpret_cast<std::vector<String>*>(membre(c, 3)) = {u"x", u"yz"};
         const int32_t huit = 8;
         std::memcpy(membre(c, 4), &huit, 4);
       }},
  };
}

// An Integer, the value, an Integer: through the formatter or by a view.
TBytes EcritParametreDirect(const TypeCasParametreDirect& cas, TConteneurParametre* c, bool parVue) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  if (!parVue) {
    f.EcrireInteger(1);
    cas.Serialisateur->EcrireValeur(c, f.CommeIFormatter(), nullptr, false);
    f.EcrireInteger(2);
    return flux.Octets();
  }
  {
    std::optional<TEcritureDirecte> vue = f.EcritureDirecte();
    EXPECT_TRUE(vue);
    vue->EcrireInteger(1);
    cas.Serialisateur->EcrireValeurDirecte(c, *vue, nullptr, false);
    vue->EcrireInteger(2);
  }
  return flux.Octets();
}

// What reading `octets` raises (its message, empty for none), where it
// leaves the stream, and the value read written again.
struct TypeLuParametreDirect {
  String Message;
  int64_t Position = 0;
  TBytes Reecrit;
};
TypeLuParametreDirect LuParametreDirect(const TypeCasParametreDirect& cas, const TBytes& octets, bool parVue) {
  TypeLuParametreDirect r;
  Conteneur lu(cas.Serialisateur);
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    if (parVue) {
      std::optional<TLectureDirecte> vue = f.LectureDirecte();
      EXPECT_EQ(vue->LireInteger(), 1);
      cas.Serialisateur->LireValeurDirecte(lu.c, *vue, nullptr, false);
      EXPECT_EQ(vue->LireInteger(), 2);
    } else {
      EXPECT_EQ(f.LireInteger(), 1);
      cas.Serialisateur->LireValeur(lu.c, f.CommeIFormatter(), nullptr, false);
      EXPECT_EQ(f.LireInteger(), 2);
    }
    r.Reecrit = EcritParametreDirect(cas, lu.c, false);
  } catch (const Exception& e) {
    r.Message = e.Message();
  }
  r.Position = flux.Position();
  return r;
}
}  // namespace

TEST(SerialisateursParametres, DirectFormsGiveTheFormattersBytesAndErrorsForEveryKind) {
  for (const TypeCasParametreDirect& cas : CasParametresDirects()) {
    SCOPED_TRACE(cas.Nom);
    Conteneur c(cas.Serialisateur);
    cas.Remplir(c.c);
    const TBytes attendu = EcritParametreDirect(cas, c.c, false);
    AttendreMemesOctetsParametre(cas, EcritParametreDirect(cas, c.c, true), attendu);

    // Read back by a view: the same value, every byte read.
    const TypeLuParametreDirect lu = LuParametreDirect(cas, attendu, true);
    EXPECT_EQ(lu.Message, u"");
    EXPECT_EQ(lu.Position, static_cast<int64_t>(attendu.size()));
    AttendreMemesOctetsParametre(cas, lu.Reecrit, attendu);

    // Cut anywhere in the value: the same error, the stream left at the same place.
    for (size_t n = 4; n + 4 < attendu.size(); ++n) {
      const TBytes coupe(attendu.begin(), attendu.begin() + static_cast<std::ptrdiff_t>(n));
      const TypeLuParametreDirect parFormateur = LuParametreDirect(cas, coupe, false);
      const TypeLuParametreDirect parVue = LuParametreDirect(cas, coupe, true);
      EXPECT_EQ(parVue.Message, parFormateur.Message) << n;
      EXPECT_EQ(parVue.Message, u"Erreur de lecture du flux") << n;
      EXPECT_EQ(parVue.Position, parFormateur.Position) << n;
    }
  }
}

TEST(SerialisateursParametres, ADirectFormRefusesATextCountBeyondTheMessageAsTheFormattersFormDoes) {
  const TypeCasParametreDirect texte{"text", TSerialisateurParametreString::Create(), nullptr};
  for (const TBytes& octets : {Octets4(1, -1), Octets4(1, 5)}) {
    TBytes message = octets;
    for (uint8_t o : {'a', 'b', 'c', 'd'}) message.push_back(o);
    const TypeLuParametreDirect parFormateur = LuParametreDirect(texte, message, false);
    const TypeLuParametreDirect parVue = LuParametreDirect(texte, message, true);
    EXPECT_EQ(parFormateur.Message, u"Erreur de lecture du flux");
    EXPECT_EQ(parVue.Message, parFormateur.Message);
    EXPECT_EQ(parVue.Position, 4);
    EXPECT_EQ(parFormateur.Position, 4);
  }
}
