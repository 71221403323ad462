// Generated proxies and dispatchers: a call through the proxy reaches the
// concentrator's handler as an index and a frame; the dispatcher replays the
// frame onto a real object; results and out-values come back to the caller.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/serialisation/ServiceEssaiEtendu.h"

namespace {

// A concentrator freed by a static object's destructor, at the end of the
// process: after the function-local statics made while the program ran.
struct TGardeFinProcessus {
  TConcentrateurDInterface* Concentrateur = nullptr;
  ~TGardeFinProcessus() {
    if (Concentrateur) Concentrateur->Free();
  }
} GGardeFinProcessus;

// Entries that count the proxies their functions free.
int GProxiesDetruitsA = 0;
int GProxiesDetruitsB = 0;
void (*GDetruireProxyEssai)(IInterface*) = nullptr;

class TServiceReel : public TAvecInterfaces<TObjetInterfacable, IServiceEssaiEtendu> {
 public:
  TServiceReel() : TAvecInterfaces(true) {}
  int Vidages = 0;
  void Vider() override { ++Vidages; }
  double Somme(int32_t A, const double& B, const double& C) override { return A + B + C; }
  String Decrire(const TypeJourEssai& Jour, const TSet<TypeJourEssai>& Jours, const GUID& Guid) override {
    return TypeInfo<TypeJourEssai>()->NomValeur(Jour) + (Jours.Contains(jeMardi) ? u"+mardi " : u" ") +
           GUIDToString(Guid);
  }
  void Echanger(String& Texte, int32_t& Longueur, TypeAdresseEssai& Adresse) override {
    Longueur = static_cast<int32_t>(Texte.size());
    Texte = Adresse.Rue;
    Adresse.CodePostal += 1;
  }
  std::vector<int32_t> Doubler(const std::vector<int32_t>& Valeurs, const std::vector<int32_t>& Total) override {
    std::vector<int32_t> r;
    for (int32_t v : Valeurs) r.push_back(2 * v);
    for (int32_t v : Total) r.push_back(v);
    return r;
  }
  int64_t Relayer(const RefPtr<IRappelEssai>& Rappel, int64_t Valeur, float Petit) override {
    return Rappel->Valeur() + Valeur + static_cast<int64_t>(Petit);
  }
  void Mettre(TObjetEssai* Objet, String& Copie) override {
    Copie = Objet->Texte;
    Objet->Texte = u"vu";
  }
  int32_t Compter(const String& Texte) override { return static_cast<int32_t>(Texte.size()); }
};

class TRappel : public TAvecInterfaces<TObjetInterfacable, IRappelEssai> {
 public:
  TRappel() : TAvecInterfaces(true) {}
  int64_t Valeur() override { return 1000; }
};

// The loop-back: every call above IInterface's is replayed onto the real object.
class TConcentrateurEssai : public TConcentrateurDInterface {
 public:
  RefPtr<IServiceEssaiEtendu> Cible;
  std::vector<int32_t> Index;
  int32_t TraiterAppel(int32_t index, const TTrameAppel& trame) override {
    if (index <= 2) return TConcentrateurDInterface::TraiterAppel(index, trame);
    Index.push_back(index);
    Retransmettre(static_cast<IServiceEssaiEtendu*>(Cible.get()), index, trame);
    return 0;
  }
};

RefPtr<IInfoServiceInvocable> DescriptionSimple(const GUID& guid) {
  auto info = TInfoServiceInvocable::Create();
  info->GuidService = guid;
  info->Redimensionner(TInterfaceDistante<IServiceEssaiEtendu>::NombreMethodes);
  return RefPtr<IInfoServiceInvocable>(info.get());
}

TEST(InterfacesDistantes, AllerRetourDeChaqueGenreDeParametre) {
  RecenserInterfaceDistante<IServiceEssai>();
  RecenserInterfaceDistante<IServiceEssaiEtendu>();
  TConcentrateurEssai* c = NewObject<TConcentrateurEssai>();
  c->Cible = New<TServiceReel>();
  c->Initialiser(DescriptionSimple(IServiceEssaiEtendu::IID));
  {
    RefPtr<IServiceEssaiEtendu> proxy = QueryRef<IServiceEssaiEtendu>(c->GetInterface());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(c->CompteReferences(), 1);  // the proxy counts on the concentrator

    proxy->Vider();
    EXPECT_DOUBLE_EQ(proxy->Somme(1, 2.5, 3.25), 6.75);
    GUID g = "{01234567-89AB-CDEF-0123-456789ABCDEF}"_guid;
    EXPECT_EQ(proxy->Decrire(jeMercredi, TSet<TypeJourEssai>{jeMardi}, g),
              u"jeMercredi+mardi {01234567-89AB-CDEF-0123-456789ABCDEF}");
    String texte = u"abc";
    int32_t longueur = -1;
    TypeAdresseEssai adresse;
    adresse.Rue = u"rue des Lilas";
    adresse.CodePostal = 75000;
    proxy->Echanger(texte, longueur, adresse);
    EXPECT_EQ(texte, u"rue des Lilas");
    EXPECT_EQ(longueur, 3);
    EXPECT_EQ(adresse.CodePostal, 75001);
    EXPECT_EQ(proxy->Doubler({1, 2}, {7}), (std::vector<int32_t>{2, 4, 7}));
    EXPECT_EQ(proxy->Relayer(New<TRappel>(), 5, 2.5f), 1007);
    TObjetEssai objet;
    objet.Texte = u"avant";
    String copie;
    proxy->Mettre(&objet, copie);
    EXPECT_EQ(copie, u"avant");
    EXPECT_EQ(objet.Texte, u"vu");
    EXPECT_EQ(proxy->Compter(u"quatre"), 6);
    // The parent's operations keep their slots; the child's follow.
    EXPECT_EQ(c->Index, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
  }
  EXPECT_EQ(c->CompteReferences(), 0);
  c->Free();
}

TEST(InterfacesDistantes, IndexEtTrameInvalidesSontRefuses) {
  RecenserInterfaceDistante<IServiceEssai>();
  RefPtr<TServiceReel> reel = New<TServiceReel>();
  IServiceEssai* cible = static_cast<IServiceEssai*>(reel.get());
  EXPECT_THROW(TConcentrateurDInterface::Retransmettre(IServiceEssai::IID, cible, 10, TTrameAppel{}), ERangeError);
  EXPECT_THROW(TConcentrateurDInterface::Retransmettre(IServiceEssai::IID, cible, 4, TTrameAppel{}),
               EArgumentException);
  EXPECT_THROW(TConcentrateurDInterface::Retransmettre("{00000000-0000-0000-0000-000000000001}"_guid, cible, 3,
                                                       TTrameAppel{}),
               EArgumentException);
}

// A concentrator frees its proxy with the functions that built it, even when
// the registry has changed since.
TEST(InterfacesDistantes, LeConcentrateurGardeSonEntree) {
  RecenserInterfaceDistante<IServiceEssai>();
  const GUID guid = "{6D0A3E52-1B7C-4F98-A2D4-5E8C9B1F0A37}"_guid;
  TEntreeInterfaceDistante entree = TRegistreInterfacesDistantes::Requise(IServiceEssai::IID);
  GDetruireProxyEssai = entree.DetruireProxy;
  entree.DetruireProxy = [](IInterface* p) {
    ++GProxiesDetruitsA;
    GDetruireProxyEssai(p);
  };
  TRegistreInterfacesDistantes::Recenser(guid, entree);
  TConcentrateurDInterface* c = NewObject<TConcentrateurDInterface>();
  c->Initialiser(DescriptionSimple(guid));
  entree.DetruireProxy = [](IInterface* p) {
    ++GProxiesDetruitsB;
    GDetruireProxyEssai(p);
  };
  TRegistreInterfacesDistantes::Recenser(guid, entree);
  c->Free();
  EXPECT_EQ(GProxiesDetruitsA, 1);
  EXPECT_EQ(GProxiesDetruitsB, 0);
}

// A proxy that outlives the registry's users ends cleanly at exit (the
// address sanitizer sees any read of a destroyed registry).
TEST(InterfacesDistantes, UnProxyLibereEnFinDeProcessus) {
  EXPECT_EXIT(
      {
        RecenserInterfaceDistante<IServiceEssai>();
        TConcentrateurDInterface* c = NewObject<TConcentrateurDInterface>();
        c->Initialiser(DescriptionSimple(IServiceEssai::IID));
        GGardeFinProcessus.Concentrateur = c;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(InterfacesDistantes, InformationDeTypeDansLOrdreDeLaTable) {
  const TInfoTypeInterface* t = TInterfaceDistante<IServiceEssaiEtendu>::TypeInterface();
  ASSERT_EQ(t->Methodes.size(), 8u);
  EXPECT_EQ(t->Methodes[0].Nom, u"Vider");
  EXPECT_EQ(t->Methodes[7].Nom, u"Compter");
  const TInfoTypeMethode& doubler = t->Methodes[4];
  EXPECT_EQ(doubler.Parametres[1].Drapeaux, 0x06);
  EXPECT_EQ(doubler.Parametres[1].Type(), TypeInfo<int32_t>());
  EXPECT_EQ(t->Methodes[6].Parametres[0].Drapeaux, 0x08);
  EXPECT_EQ(t->Methodes[2].Parametres[2].Drapeaux, 0x02);  // const
  EXPECT_EQ(t->Methodes[3].Parametres[0].Drapeaux, 0x01);  // var
  EXPECT_EQ(t->Methodes[3].Parametres[1].Drapeaux, 0x20);  // out
}

}  // namespace
