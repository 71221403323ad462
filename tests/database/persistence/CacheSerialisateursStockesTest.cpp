// The cache of stored records' serializers: what it lends writes and reads
// as a new serializer does, in every layout of a record; bases written and
// read in several layouts read the same whether their blocks' serializers
// were new or lent again; a serializer is lent to one holder at a time, kept
// only when nothing else holds it, within its bounds; the record containers
// lent with a serializer come back empty and read as new ones do; and threads
// that read the same type for the first time at once each get a sound
// serializer.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <thread>
#include <vector>

#include "communication/security/Type_ChaineChiffree.h"
#include "database/InitialisationDatabase.h"
#include "database/persistence/CacheSerialisateursStockes.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormateurTexte.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Three layouts of one stored card, as three versions of a block would hold it.
struct TypeFicheCoucheUn {
  NV_FIELDS(TypeFicheCoucheUn, (Ident, uint32_t), (Nom, String), (Valeur, int32_t))
};
struct TypeFicheCoucheDeux {
  NV_FIELDS(TypeFicheCoucheDeux, (Ident, uint32_t), (Valeur, int32_t), (Actif, bool), (Nom, String),
            (Notes, std::vector<String>))
};
struct TypeFicheCoucheTrois {
  NV_FIELDS(TypeFicheCoucheTrois, (Ident, uint32_t), (Rang, uint8_t), (Nom, String), (Poids, double),
            (Parent, uint32_t), (Actif, bool), (Notes, std::vector<String>), (Cles, std::vector<uint32_t>))
};

// A stored record may not hold the in-memory enciphered text.
struct TypeFicheChiffreeInterdite {
  NV_FIELDS(TypeFicheChiffreeInterdite, (Ident, uint32_t), (Nom, TypeChaineChiffree))
};

// A card in any layout, from the in-memory article (what the layout holds of it).
template <class TStocke>
void VersCouche(const TypeFicheEssai& AFiche, TStocke& AStocke) {
  AStocke.Ident = AFiche.Ident;
  AStocke.Nom = AFiche.Nom;
  if constexpr (requires { AStocke.Valeur; }) AStocke.Valeur = AFiche.Valeur;
  if constexpr (requires { AStocke.Poids; }) AStocke.Poids = AFiche.Valeur + 0.5;
  if constexpr (requires { AStocke.Actif; }) AStocke.Actif = AFiche.Actif;
  if constexpr (requires { AStocke.Parent; }) AStocke.Parent = AFiche.Parent;
  if constexpr (requires { AStocke.Rang; }) AStocke.Rang = static_cast<uint8_t>(AFiche.Rang);
  if constexpr (requires { AStocke.Notes; }) AStocke.Notes = {AFiche.Nom + u"-a", AFiche.Nom + u"-b"};
  if constexpr (requires { AStocke.Cles; }) AStocke.Cles = {AFiche.Ident, AFiche.Ident * 7u};
}

template <class TStocke>
void DepuisCouche(const TStocke& AStocke, TypeFicheEssai& AFiche) {
  AFiche.Ident = AStocke.Ident;
  AFiche.Nom = AStocke.Nom;
  if constexpr (requires { AStocke.Valeur; }) AFiche.Valeur = AStocke.Valeur;
  if constexpr (requires { AStocke.Poids; }) AFiche.Valeur = static_cast<int32_t>(AStocke.Poids);
  if constexpr (requires { AStocke.Actif; }) AFiche.Actif = AStocke.Actif;
  if constexpr (requires { AStocke.Parent; }) AFiche.Parent = AStocke.Parent;
  if constexpr (requires { AStocke.Rang; }) AFiche.Rang = AStocke.Rang;
  if constexpr (requires { AStocke.Notes; })
    if (AStocke.Notes != std::vector<String>{AStocke.Nom + u"-a", AStocke.Nom + u"-b"}) AFiche.Nom += u"<notes>";
  if constexpr (requires { AStocke.Cles; })
    if (AStocke.Cles != std::vector<uint32_t>{AStocke.Ident, AStocke.Ident * 7u}) AFiche.Nom += u"<cles>";
}

// The bytes of one stored record written by `AGestion`'s definition of its class.
template <class TStocke>
std::vector<uint8_t> OctetsEnregistrementCouche(IGestionDefinitionsBlocsNetXi* AGestion, const TypeFicheEssai& AFiche) {
  TDefinitionBlocNetXi* definition = AGestion->ObtenirDefinition(u"TNetXiCouche");
  VersCouche(AFiche, definition->Enregistrement<TStocke>());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  AGestion->EcrireTampon(definition, f.CommeIFormatter());
  AGestion->LibererDefinition(definition);
  return flux.Octets();
}

// The record read back from those bytes by `AGestion`'s definition.
template <class TStocke>
TypeFicheEssai FicheRelueCouche(IGestionDefinitionsBlocsNetXi* AGestion, const std::vector<uint8_t>& AOctets) {
  TDefinitionBlocNetXi* definition = AGestion->ObtenirDefinition(u"TNetXiCouche");
  TFluxMemoire flux(AOctets.data(), AOctets.size());
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  AGestion->ViderTampon(definition);
  AGestion->LireTampon(definition, f.CommeIFormatter());
  TypeFicheEssai fiche;
  DepuisCouche(definition->Enregistrement<TStocke>(), fiche);
  AGestion->LibererDefinition(definition);
  return fiche;
}

// The description of a serializer, as traces show it: its members, their layout.
std::vector<uint8_t> DescriptionSerialisateurPrete(ISerialisateurParametre* ASerialisateur) {
  TFluxMemoire flux;
  {
    TFormateurTexte f(TEncoding::UTF8(), &flux, false, u"", u"  ");
    QueryRef<IFSPourTrace>(ASerialisateur)->SerialiserPourTrace(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  }
  return flux.Octets();
}

ISerialisateurParametre* SerialisateurDeLaGestion(IGestionDefinitionsBlocsNetXi* AGestion) {
  TDefinitionBlocNetXi* definition = AGestion->ObtenirDefinition(u"TNetXiCouche");
  ISerialisateurParametre* s = definition->Serialisateur();
  AGestion->LibererDefinition(definition);
  return s;
}

template <class TStocke>
void VerifierCoucheCommeNeuve(TCacheSerialisateursStockes& ACache) {
  SCOPED_TRACE(ToUtf8(TypeInfo<TStocke>()->Name));
  const TypeFicheEssai fiche = Fiche(u"Éloïse", 41, true, 9);
  RefPtr<TGestionDefinitionsBlocsNetXi> neuve = New<TGestionDefinitionsBlocsNetXi>(ACache);
  neuve->Declarer<TStocke>(u"TNetXiCouche");
  ISerialisateurParametre* premier = SerialisateurDeLaGestion(neuve.get());
  const std::vector<uint8_t> octetsNeufs = OctetsEnregistrementCouche<TStocke>(neuve.get(), fiche);
  const std::vector<uint8_t> descriptionNeuve = DescriptionSerialisateurPrete(premier);
  EXPECT_EQ(FicheRelueCouche<TStocke>(neuve.get(), octetsNeufs).Nom, fiche.Nom);
  neuve = nullptr;
  EXPECT_EQ(ACache.NombreInactifs(TypeInfo<TStocke>()), 1u);

  // Lent again, after its use: the same serializer, which writes, reads and
  // describes itself as a new one does (and as the one built apart).
  for (int tour = 0; tour < 3; ++tour) {
    RefPtr<TGestionDefinitionsBlocsNetXi> pretee = New<TGestionDefinitionsBlocsNetXi>(ACache);
    pretee->Declarer<TStocke>(u"TNetXiCouche");
    EXPECT_EQ(SerialisateurDeLaGestion(pretee.get()), premier);
    EXPECT_EQ(ACache.NombreInactifs(TypeInfo<TStocke>()), 0u);
    EXPECT_EQ(OctetsEnregistrementCouche<TStocke>(pretee.get(), fiche), octetsNeufs);
    const TypeFicheEssai relue = FicheRelueCouche<TStocke>(pretee.get(), octetsNeufs);
    EXPECT_EQ(relue.Ident, fiche.Ident);
    EXPECT_EQ(relue.Nom, fiche.Nom);
    EXPECT_EQ(DescriptionSerialisateurPrete(SerialisateurDeLaGestion(pretee.get())), descriptionNeuve);
  }
  RefPtr<ISerialisateurParametre> apart = CreerSerialisateurAutoNetTable(TypeInfo<TStocke>());
  EXPECT_EQ(DescriptionSerialisateurPrete(apart.get()), descriptionNeuve);
}

}  // namespace

TEST(CacheSerialisateursStockes, UnSerialisateurPreteDeNouveauEcritLitEtSeDecritCommeUnNeufDansChaqueDisposition) {
  RecenserSerialisation();
  TCacheSerialisateursStockes cache;
  VerifierCoucheCommeNeuve<TypeFicheCoucheUn>(cache);
  VerifierCoucheCommeNeuve<TypeFicheCoucheDeux>(cache);
  VerifierCoucheCommeNeuve<TypeFicheCoucheTrois>(cache);
  // Each layout its own serializer.
  EXPECT_EQ(cache.NombreInactifs(TypeInfo<TypeFicheCoucheUn>()), 1u);
  EXPECT_EQ(cache.NombreInactifs(TypeInfo<TypeFicheCoucheTrois>()), 1u);
  cache.Vider();
  EXPECT_EQ(cache.NombreInactifs(TypeInfo<TypeFicheCoucheUn>()), 0u);
}

TEST(CacheSerialisateursStockes, UnSerialisateurNEstPreteQuAUnDetenteurEtNEstGardeQueLibreEtDansSesBornes) {
  RecenserSerialisation();
  const TTypeInfo* un = TypeInfo<TypeFicheCoucheUn>();
  const TTypeInfo* deux = TypeInfo<TypeFicheCoucheDeux>();
  {
    // Two managers at once: two serializers; both kept when they go.
    TCacheSerialisateursStockes cache;
    RefPtr<TGestionDefinitionsBlocsNetXi> a = New<TGestionDefinitionsBlocsNetXi>(cache);
    RefPtr<TGestionDefinitionsBlocsNetXi> b = New<TGestionDefinitionsBlocsNetXi>(cache);
    a->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    b->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    EXPECT_NE(SerialisateurDeLaGestion(a.get()), SerialisateurDeLaGestion(b.get()));
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(cache.NombreInactifs(un), 2u);

    // A definition kept beyond its manager keeps the serializer out of the cache.
    RefPtr<TGestionDefinitionsBlocsNetXi> c = New<TGestionDefinitionsBlocsNetXi>(cache);
    c->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    EXPECT_EQ(cache.NombreInactifs(un), 1u);
    TDefinitionBlocNetXi* gardee = c->ObtenirDefinition(u"TNetXiCouche");
    c = nullptr;
    EXPECT_EQ(cache.NombreInactifs(un), 1u);
    gardee->Enregistrement<TypeFicheCoucheUn>().Nom = u"toujours utilisable";
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    gardee->Ecrire(f.CommeIFormatter());
    EXPECT_GT(flux.Size(), 20);
    delete gardee;

    // A type declared again gives back the serializer of the type it replaces.
    RefPtr<TGestionDefinitionsBlocsNetXi> d = New<TGestionDefinitionsBlocsNetXi>(cache);
    d->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    EXPECT_EQ(cache.NombreInactifs(un), 0u);
    d->Declarer<TypeFicheCoucheDeux>(u"TNetXiCouche");
    EXPECT_EQ(cache.NombreInactifs(un), 1u);
    d = nullptr;
    EXPECT_EQ(cache.NombreInactifs(deux), 1u);
  }
  {
    // One type, one idle serializer at most: the others are freed as without the cache.
    TCacheSerialisateursStockes cache(1, 1);
    RefPtr<TGestionDefinitionsBlocsNetXi> a = New<TGestionDefinitionsBlocsNetXi>(cache);
    RefPtr<TGestionDefinitionsBlocsNetXi> b = New<TGestionDefinitionsBlocsNetXi>(cache);
    RefPtr<TGestionDefinitionsBlocsNetXi> c = New<TGestionDefinitionsBlocsNetXi>(cache);
    a->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    b->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
    c->Declarer<TypeFicheCoucheDeux>(u"TNetXiCouche");
    a = nullptr;
    b = nullptr;
    c = nullptr;
    EXPECT_EQ(cache.NombreInactifs(un), 1u);
    EXPECT_EQ(cache.NombreInactifs(deux), 0u);
  }
  {
    // A forbidden type is refused every time, and nothing is kept of it.
    TCacheSerialisateursStockes cache;
    for (int fois = 0; fois < 2; ++fois) {
      RefPtr<TGestionDefinitionsBlocsNetXi> g = New<TGestionDefinitionsBlocsNetXi>(cache);
      EXPECT_EQ(MessageLeve([&] { g->Declarer<TypeFicheChiffreeInterdite>(u"TNetXiCouche"); }),
                u"Type interdit dans une structure de ce genre");
      EXPECT_EQ(MessageLeve([&] { g->ObtenirDefinition(u"TNetXiCouche"); }),
                u"Aucune définition d'enregistrement stocké pour TNetXiCouche");
    }
    EXPECT_EQ(cache.NombreInactifs(TypeInfo<TypeFicheChiffreeInterdite>()), 0u);
  }
}

TEST(CacheSerialisateursStockes, DesFilsQuiLisentLeMemeTypePourLaPremiereFoisEnsembleOntChacunUnSerialisateurSain) {
  RecenserSerialisation();
  TCacheSerialisateursStockes cache;
  constexpr int kFils = 8;
  constexpr int kTours = 25;
  std::barrier depart(kFils);
  std::vector<int> fautes(kFils, 0);
  std::vector<std::thread> fils;
  for (int i = 0; i < kFils; ++i)
    fils.emplace_back([&, i] {
      depart.arrive_and_wait();
      for (int tour = 0; tour < kTours; ++tour) {
        const TypeFicheEssai fiche =
            Fiche(u"fil " + String(std::u16string(1, static_cast<char16_t>(u'A' + i))), i * 100 + tour, tour % 2, 3);
        RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>(cache);
        if (tour % 3 == 2) {
          gestion->Declarer<TypeFicheCoucheDeux>(u"TNetXiCouche");
          const TypeFicheEssai relue =
              FicheRelueCouche<TypeFicheCoucheDeux>(gestion.get(), OctetsEnregistrementCouche<TypeFicheCoucheDeux>(gestion.get(), fiche));
          if (relue.Nom != fiche.Nom || relue.Valeur != fiche.Valeur || relue.Actif != fiche.Actif) ++fautes[i];
        } else {
          gestion->Declarer<TypeFicheCoucheTrois>(u"TNetXiCouche");
          const TypeFicheEssai relue = FicheRelueCouche<TypeFicheCoucheTrois>(
              gestion.get(), OctetsEnregistrementCouche<TypeFicheCoucheTrois>(gestion.get(), fiche));
          if (relue.Nom != fiche.Nom || relue.Valeur != fiche.Valeur || relue.Parent != fiche.Parent) ++fautes[i];
        }
      }
    });
  for (std::thread& f : fils) f.join();
  EXPECT_EQ(fautes, std::vector<int>(kFils, 0));
  // Everything given back, within the bound.
  EXPECT_GE(cache.NombreInactifs(TypeInfo<TypeFicheCoucheTrois>()), 1u);
  EXPECT_LE(cache.NombreInactifs(TypeInfo<TypeFicheCoucheTrois>()), TCacheSerialisateursStockes::kMaxInactifs);
}

namespace {

// The bytes of the record a definition holds as it is, untouched.
std::vector<uint8_t> OctetsTelQuel(IGestionDefinitionsBlocsNetXi* AGestion, TDefinitionBlocNetXi* ADefinition) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  AGestion->EcrireTampon(ADefinition, f.CommeIFormatter());
  return flux.Octets();
}

}  // namespace

TEST(CacheSerialisateursStockes, UnConteneurRenduRevientVideAvecSonSerialisateurEtLitCommeUnNeuf) {
  RecenserSerialisation();
  TCacheSerialisateursStockes cache;
  const TTypeInfo* trois = TypeInfo<TypeFicheCoucheTrois>();
  // What new serializers and containers give, apart from the cache: an empty
  // record's bytes and two cards read back.
  TCacheSerialisateursStockes apart(0, 0);
  RefPtr<TGestionDefinitionsBlocsNetXi> neuve = New<TGestionDefinitionsBlocsNetXi>(apart);
  neuve->Declarer<TypeFicheCoucheTrois>(u"TNetXiCouche");
  TDefinitionBlocNetXi* vide = neuve->ObtenirDefinition(u"TNetXiCouche");
  const std::vector<uint8_t> octetsVide = OctetsTelQuel(neuve.get(), vide);
  delete vide;
  const TypeFicheEssai fiches[] = {Fiche(u"Éloïse", 41, true, 9), Fiche(u"B", 2, false, 0)};
  std::vector<uint8_t> octets[2];
  for (int i = 0; i < 2; ++i) octets[i] = OctetsEnregistrementCouche<TypeFicheCoucheTrois>(neuve.get(), fiches[i]);
  EXPECT_NE(octets[0], octets[1]);

  RefPtr<TGestionDefinitionsBlocsNetXi> a = New<TGestionDefinitionsBlocsNetXi>(cache);
  a->Declarer<TypeFicheCoucheTrois>(u"TNetXiCouche");
  TDefinitionBlocNetXi* premiere = a->ObtenirDefinition(u"TNetXiCouche");
  void* tampon = premiere->Tampon();
  VersCouche(fiches[0], premiere->Enregistrement<TypeFicheCoucheTrois>());
  a->LibererDefinition(premiere);

  // Lent again within the manager, then by the cache to other managers,
  // after the longer card and the shorter: the same container, empty, which
  // writes and reads as a new one does.
  for (int tour = 0; tour < 4; ++tour) {
    SCOPED_TRACE(tour);
    if (tour >= 2) {
      a = nullptr;
      EXPECT_EQ(cache.NombreConteneursInactifs(trois), 1u);
      a = New<TGestionDefinitionsBlocsNetXi>(cache);
      a->Declarer<TypeFicheCoucheTrois>(u"TNetXiCouche");
      EXPECT_EQ(cache.NombreConteneursInactifs(trois), 0u);
    }
    TDefinitionBlocNetXi* definition = a->ObtenirDefinition(u"TNetXiCouche");
    EXPECT_EQ(definition->Tampon(), tampon);
    EXPECT_EQ(OctetsTelQuel(a.get(), definition), octetsVide);
    const TypeFicheCoucheTrois& lu = definition->Enregistrement<TypeFicheCoucheTrois>();
    EXPECT_TRUE(lu.Nom.empty());
    EXPECT_TRUE(lu.Notes.empty());
    EXPECT_TRUE(lu.Cles.empty());
    a->LibererDefinition(definition);
    for (int i : {tour % 2, 1 - tour % 2}) {
      const TypeFicheEssai relue = FicheRelueCouche<TypeFicheCoucheTrois>(a.get(), octets[i]);
      EXPECT_EQ(relue.Nom, fiches[i].Nom);
      EXPECT_EQ(relue.Ident, fiches[i].Ident);
      EXPECT_EQ(relue.Parent, fiches[i].Parent);
      EXPECT_EQ(OctetsEnregistrementCouche<TypeFicheCoucheTrois>(a.get(), fiches[i]), octets[i]);
    }
  }

  // Two definitions at once: two containers, both kept; a name declared
  // again with another type gives the old ones back with their serializer.
  TDefinitionBlocNetXi* d1 = a->ObtenirDefinition(u"TNetXiCouche");
  TDefinitionBlocNetXi* d2 = a->ObtenirDefinition(u"TNetXiCouche");
  EXPECT_NE(d1->Tampon(), d2->Tampon());
  a->LibererDefinition(d1);
  a->LibererDefinition(d2);
  a->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
  EXPECT_EQ(cache.NombreInactifs(trois), 1u);
  EXPECT_EQ(cache.NombreConteneursInactifs(trois), 2u);
  cache.Vider();
  EXPECT_EQ(cache.NombreConteneursInactifs(trois), 0u);
  // A serializer still held by a definition when its name is declared again
  // is not kept, nor its containers; that definition, released after, is
  // simply freed.
  a->Declarer<TypeFicheCoucheTrois>(u"TNetXiCouche");
  TDefinitionBlocNetXi* ancienne = a->ObtenirDefinition(u"TNetXiCouche");
  a->LibererDefinition(a->ObtenirDefinition(u"TNetXiCouche"));
  a->Declarer<TypeFicheCoucheUn>(u"TNetXiCouche");
  EXPECT_EQ(cache.NombreInactifs(trois), 0u);
  EXPECT_EQ(cache.NombreConteneursInactifs(trois), 0u);
  a->LibererDefinition(ancienne);
  a = nullptr;
  EXPECT_EQ(cache.NombreConteneursInactifs(trois), 0u);
  EXPECT_EQ(cache.NombreConteneursInactifs(TypeInfo<TypeFicheCoucheUn>()), 0u);
}

// ---------------------------------------------------------------------------
// Bases written and read in several layouts

namespace {

template <class TStocke>
class TNetXiCouche : public TNetXi {
  NV_CLASSE(TNetXiCouche, TNetXi);

 public:
  TNetXiCouche(TObjetInterfacable* ANetBase, RefPtr<ISignalModificationNetBase> ASignal, TBaseXi* ABase,
               TXiClientServeur_* ATable, StringView AVersion)
      : TNetXi(ANetBase, ABase, ATable, u"FICHES", std::move(ASignal), AVersion, nullptr, false, SD_Normale) {}

  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->Declarer<TStocke>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    DepuisCouche(*static_cast<const TStocke*>(AStocke), *static_cast<TypeFicheEssai*>(AArticle));
    return nullptr;
  }
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    VersCouche(*static_cast<const TypeFicheEssai*>(AArticle), *static_cast<TStocke*>(AStocke));
    return nullptr;
  }
  void JournaliserCreation(uint32_t) override {}
  void JournaliserModification(uint32_t) override {}
  void JournaliserSuppression(std::span<const uint32_t>, std::span<const uint32_t>) override {}
};

// The test base whose card block has the layout of the base's version:
// 2024.0.1, 2024.0.2 or 2024.0.3.
class TNetBaseCouches : public TNetBase {
  NV_CLASSE(TNetBaseCouches, TNetBase);

 public:
  using TNetBase::TNetBase;

  void CreerNetDonnees() override {
    TNetBase::CreerNetDonnees();
    const TypeVersion minimum = TypeVersion::Create({2024, 0, 1});
    const uint32_t couche = GetVersion().NombreNumeros() >= 3 ? GetVersion().Numeros[2] : 0;
    const auto creer = [&]<class TStocke>(const char16_t* AVersion) {
      CreerNetDonnee(
          [AVersion](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
            return NewObject<TNetXiCouche<TStocke>>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase),
                                                    c.BaseXi, c.Table, AVersion);
          },
          &typeid(TTableFichesCS), minimum);
    };
    if (couche <= 1) creer.template operator()<TypeFicheCoucheUn>(u"2024.0.1");
    else if (couche == 2) creer.template operator()<TypeFicheCoucheDeux>(u"2024.0.2");
    else creer.template operator()<TypeFicheCoucheTrois>(u"2024.0.3");
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          return NewObject<TNetXiLiensEssai>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase),
                                             static_cast<TBaseEssai*>(c.BaseXi));
        },
        &typeid(TTableLiensCS), minimum);
  }
  TNetBase* NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                             RefPtr<IPersonnalisationNetBase> APersonnalisation,
                             RefPtr<IInformationApplication> AInformation) override {
    return NewObject<TNetBaseCouches>(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformation));
  }
  // Files of the earlier layouts are read.
  int32_t VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) override {
    const int32_t reponse = TNetBase::VerifierVersionFichier(ACode, AVersion, AErreur);
    return reponse == 0 && ACode == 1 ? 1 : reponse;
  }
};

class TInstanciateurCouches : public TInstanciateurBaseEssai {
  NV_CLASSE(TInstanciateurCouches, TInstanciateurBaseEssai);

 public:
  using TInstanciateurBaseEssai::TInstanciateurBaseEssai;
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override {
    auto* base = NewObject<TBaseEssai>();
    ABase = base;
    ANetBase = NewObject<TNetBaseCouches>(AGenre, base, Options, RefPtr<IPersonnalisationNetBase>(this),
                                          InformationApplicationEssai(Version));
  }
};

// A base of the test at a version (its blocks made), freed at the end of the scope.
struct TBaseCouches {
  TBaseCouches(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange, const TypeVersion& AVersion)
      : Instanciateur(New<TInstanciateurCouches>(std::move(AEchange))) {
    Instanciateur->Version = AVersion;
    Instanciateur->AvecJournal = false;
    TBaseXi* base = nullptr;
    TNetBase* netBase = nullptr;
    Instanciateur->Instancier(0, base, netBase);
    Base = static_cast<TBaseEssai*>(base);
    NetBase = netBase;
    NetBase->SetGestionSecret(
        TGestionSecretChiffrementSymetrique::CreateNouveau(Instanciateur->Echange.get(), SCC_CertificatConfigure).get());
    NetBase->SetVersion(AVersion, false);
  }
  TBaseCouches(const TBaseCouches&) = delete;
  TBaseCouches& operator=(const TBaseCouches&) = delete;
  ~TBaseCouches() {
    NetBase->Liberer();
    Base->Free();
  }
  RefPtr<TInstanciateurCouches> Instanciateur;
  TBaseEssai* Base = nullptr;
  TNetBase* NetBase = nullptr;
};

// What a read gave: the version read and every card, field by field.
std::vector<std::string> LuDansLesCouches(TBaseCouches& ABase) {
  std::vector<std::string> lu{ToUtf8(ABase.NetBase->GetVersionLue().EnChaine(u"."))};
  for (uint32_t n : ABase.Base->Fiches->GetNumeros()) {
    const TypeFicheEssai f = ABase.Base->Fiches->GetArticle(n);
    lu.push_back(std::to_string(f.Ident) + "|" + ToUtf8(f.Nom) + "|" + std::to_string(f.Valeur) + "|" +
                 std::to_string(f.Actif) + "|" + std::to_string(f.Parent) + "|" + std::to_string(f.Rang));
  }
  return lu;
}

}  // namespace

TEST(CacheSerialisateursStockes, DesBasesEcritesEtLuesDansPlusieursDispositionsSeLisentPareilAvecDesSerialisateursPretes) {
  RecenserSerialisation();
  RecenserDatabase();
  const std::filesystem::path dossier = FreshFolder("cache-serialisateurs");
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> echange(New<TEchangeSecretDeTest>());
  const TypeVersion logiciel = TypeVersion::Create({2024, 0, 3, 0});
  const std::vector<TypeVersion> versions = {TypeVersion::Create({2024, 0, 1, 0}), TypeVersion::Create({2024, 0, 2, 0}),
                                             TypeVersion::Create({2024, 0, 3, 0})};
  std::vector<String> chemins;
  for (const TypeVersion& v : versions) {
    chemins.push_back(CheminDepuisNatif((dossier / ("base-" + ToUtf8(v.EnChaine(u"-")) + ".base")).string()));
    TBaseCouches ecrite(echange, v);
    ecrite.NetBase->CreerEtEnregistrer(chemins.back(), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    for (int i = 1; i <= 5; ++i) {
      TypeFicheEssai f = Fiche(u"fiche " + String(std::u16string(1, static_cast<char16_t>(u'0' + i))), i * 11,
                               i % 2 == 0, static_cast<uint32_t>(i - 1));
      f.Rang = i * 3;
      ecrite.Base->Fiches->CreerArticle(f);
    }
    ASSERT_EQ(ecrite.NetBase->Enregistrer(0, 0, 0, nullptr, 0, 0), nullptr);
  }

  // First with new serializers only: the process's cache emptied, each file
  // read by a base of its own that keeps its blocks to the end.
  TCacheSerialisateursStockes::Global().Vider();
  std::vector<std::vector<std::string>> neufs;
  {
    std::vector<std::unique_ptr<TBaseCouches>> lectrices;
    for (const String& chemin : chemins) {
      lectrices.push_back(std::make_unique<TBaseCouches>(echange, logiciel));
      lectrices.back()->NetBase->LireBaseDepuisFichiers(chemin, {GOF_LectureSeule}, nullptr, 0, 0, 0, false, nullptr,
                                                         nullptr);
      neufs.push_back(LuDansLesCouches(*lectrices.back()));
    }
  }
  ASSERT_EQ(neufs.size(), 3u);
  EXPECT_EQ(neufs[0][0], "2024.0.1.0");
  EXPECT_EQ(neufs[2][0], "2024.0.3.0");
  ASSERT_EQ(neufs[0].size(), 6u);
  EXPECT_EQ(neufs[0][2], "2|fiche 2|22|0|0|0");       // the first layout holds no flag, parent nor rank
  EXPECT_EQ(neufs[1][2], "2|fiche 2|22|1|0|0");       // the second the flag
  EXPECT_EQ(neufs[2][2], "2|fiche 2|22|1|1|6");       // the third all, the value through a real
  EXPECT_EQ(TCacheSerialisateursStockes::Global().NombreInactifs(TypeInfo<TypeFicheCoucheDeux>()), 1u);
  // Each block's record container came back with its serializer.
  EXPECT_GE(TCacheSerialisateursStockes::Global().NombreConteneursInactifs(TypeInfo<TypeFicheCoucheDeux>()), 1u);

  // Then one reader through the layouts, back and forth, its blocks made
  // again at each version with serializers lent again: the same reads.
  TBaseCouches lectrice(echange, logiciel);
  for (size_t i : {0, 2, 1, 0, 1, 2, 2}) {
    SCOPED_TRACE(i);
    lectrice.NetBase->LireBaseDepuisFichiers(chemins[i], {GOF_LectureSeule}, nullptr, 0, 0, 0, false, nullptr, nullptr);
    EXPECT_EQ(LuDansLesCouches(lectrice), neufs[i]);
    lectrice.NetBase->Fermer(false, 0, 0, 0, nullptr);
  }
}
