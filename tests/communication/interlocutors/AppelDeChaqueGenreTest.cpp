// Calls of every parameter kind, end to end: a generated proxy on the calling
// side, the real service object on the serving side, the loop-back
// interlocutor carrying the request and response bytes through the binary
// formatter. Both sides describe the service from its generated type
// information, as the libraries do.
#include <gtest/gtest.h>

#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AppelDeChaqueGenre.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

// `autorisations`: the service's special authorisations (256 for a service
// whose description travels in the V1 form, which says no others).
RefPtr<IInfoServiceInvocable> DecrireChaqueGenre(int32_t autorisations = 0) {
  // A new description is built on each call, so the serving proxy and a locally described calling
  // proxy do not share one object and must agree through the generated type information alone.
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceChaqueGenre>::TypeInterface());
  info->SetAutorisationsSpeciales(autorisations);
  return RefPtr<IInfoServiceInvocable>(info.get());
}

TypeArticleEssai Article(const String& nom, int32_t quantite, double prix) {
  TypeArticleEssai a;
  a.Nom = nom;
  a.Quantite = quantite;
  a.Prix = prix;
  return a;
}

// Many outgoing values are computed from the incoming ones, so a value lost or swapped on the way
// shows up in the caller's assertions. Where a parameter is both read and replaced, the read comes
// first; keep that order when editing a method. The service runs in the test's own process, which
// is why it can hold expectations itself and why the tests can look at its fields after a call.
class TServiceChaqueGenre : public TAvecInterfaces<TServiceInvocable, IServiceChaqueGenre> {
 public:
  TServiceChaqueGenre(TListeProxiesServicesInvocables* liste, int32_t autorisations)
      : TAvecInterfaces(liste), FAutorisations(autorisations) {}

  // What the service received, for the checks of inbound values.
  std::vector<int32_t> EntiersRecus;
  std::vector<TypeArticleEssai> ArticlesRecus;
  String TexteRecu;

  // G is checked but left out of the sum, and H enters only as H % 1000 (615 for UINT64_MAX), so
  // the total stays within int64_t. The leading cast makes the whole addition 64-bit. With the
  // test's arguments the sum is 2147517156, which is above INT32_MAX, so a result cut to 32 bits
  // would be noticed.
  int64_t Entiers(int8_t A, uint8_t B, int16_t C, uint16_t D, int32_t E, uint32_t F, int64_t G, uint64_t H) override {
    // Each width's extremes must arrive intact: the sum spells them out.
    EXPECT_EQ(A, -128);
    EXPECT_EQ(B, 255);
    EXPECT_EQ(C, -32768);
    EXPECT_EQ(D, 65535);
    EXPECT_EQ(E, INT32_MIN);
    EXPECT_EQ(F, UINT32_MAX);
    EXPECT_EQ(G, INT64_MIN + 1);
    EXPECT_EQ(H, UINT64_MAX);
    return static_cast<int64_t>(A) + B + C + D + E + static_cast<int64_t>(F) + static_cast<int64_t>(H % 1000);
  }
  // E has to be computed before A and C are overwritten. From A = 100, B = 65534 and C =
  // -1000000000 it becomes -999934366, then A turns into -100, B into 65535 and C into
  // -2000000000, which still fits in 32 bits. D goes from 0x8000000000000000 to
  // 0x7FFFFFFFFFFFFFFF, so its top bit has to survive the trip in and its absence the trip back.
  void EntiersVar(int8_t& A, uint16_t& B, int32_t& C, uint64_t& D, int64_t& E, uint32_t& F) override {
    E = A + B + C;  // the out value is not sent: E starts from zero here
    A = static_cast<int8_t>(-A);
    B = static_cast<uint16_t>(B + 1);
    C = C * 2;
    D = D - 1;
    F = 0xDEADBEEF;
  }
  bool Booleens(bool B, bool& C, bool& D) override {
    // Uses the incoming C, so it must stay ahead of the assignment to C. With B true and C false,
    // D and C both come back true and so does the result.
    D = !C;
    C = B;
    return B && D;
  }
  // Exchanges the two characters through the result: the caller gets back the old D and finds C in
  // its place. The test uses é and €, and € (U+20AC) does not fit in one byte, so a narrowed
  // character would be caught.
  char16_t Caractere(char16_t C, char16_t& D) override {
    char16_t ancien = D;
    D = C;
    return ancien;
  }
  TypeCouleurEssai Couleur(const TypeCouleurEssai& C, TypeCouleurEssai& Suivante, TypeCouleurEssai& Derniere) override {
    // The modulo wraps the last of the four colours round to the first: the test starts from
    // ceNoir and expects ceRouge.
    Suivante = static_cast<TypeCouleurEssai>((static_cast<int>(Suivante) + 1) % 4);
    Derniere = ceNoir;
    return C;
  }
  TypeCouleursEssai Couleurs(const TypeCouleursEssai& S, TypeCouleursEssai& Ajout,
                             TypeCouleursEssai& Complement) override {
    // Emptied first, so whatever the caller's variable held cannot leak into the complement. For S
    // = {ceRouge, ceBleu} the loop then leaves {ceVert, ceNoir}.
    Complement = {};
    for (TypeCouleurEssai c : {ceRouge, ceVert, ceBleu, ceNoir})
      if (!S.Contains(c)) Complement.Include(c);
    Ajout.Include(ceNoir);
    return S;
  }
  // With A = 2.5 and C = 1.5, C comes back as 3.75. B = 1e300 lies far beyond the range of a
  // float, so both D (0.25e300) and the result show whether the double parameters keep their full
  // width.
  double Reels(float A, const double& B, float& C, double& D) override {
    D = B / 4;
    C = C * A;
    return A + B;
  }
  // The fractions used by the test are exact in binary. 46000.75 plus half a day gives 46001.25,
  // which moves into the next day, and the day before is 45999.75.
  TDateTime Dates(const TDateTime& D, TDateTime& Lendemain, TDateTime& Veille) override {
    Lendemain = TDateTime(Lendemain.Value + 1);
    Veille = TDateTime(D.Value - 1);
    return TDateTime(D.Value + 0.5);
  }
  String Textes(const String& A, String& B, String& C) override {
    TexteRecu = A;
    // C needs the incoming B, so it is built before B is replaced: "entrée" and "ça" give
    // "entrée|ça".
    C = B + u"|" + A;
    B = u"remplacé";
    return A + A;
  }
  GUID Guids(const GUID& G, GUID& H, GUID& I) override {
    I = H;
    H = G;
    return "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  }
  TypeArticleEssai Articles(const TypeArticleEssai& A, TypeArticleEssai& B, TypeArticleEssai& C) override {
    // The copy is taken before B is changed, so C shows B as it arrived: "vis" with quantity 3 in
    // C, against "vis (revu)" with 3 + 5 = 8 in B.
    C = B;
    B.Nom = B.Nom + u" (revu)";
    B.Quantite += A.Quantite;
    return Article(A.Nom + u" ×2", A.Quantite * 2, A.Prix * 2);
  }
  std::vector<int32_t> TableauEntiers(const std::vector<int32_t>& A, std::vector<int32_t>& B, std::vector<int64_t>& C,
                                      std::vector<uint16_t>& D) override {
    EntiersRecus = A;
    C.clear();
    // The cast comes before the multiplication so that it runs in 64 bits. INT32_MIN times
    // 1000000000 is about -2.1e18, well inside int64_t but far outside int32_t.
    for (int32_t a : A) C.push_back(static_cast<int64_t>(a) * 1000000000);
    // Appends the length the array had on arrival: {9, 8} becomes {9, 8, 2} and an empty array
    // becomes {0}. The caller can thus tell that the right number of elements came in.
    B.push_back(static_cast<int32_t>(B.size()));
    for (uint16_t& d : D) d = static_cast<uint16_t>(d + 1);
    return {A.rbegin(), A.rend()};
  }
  std::vector<String> TableauTextes(const std::vector<String>& A, std::vector<String>& B,
                                    std::vector<String>& C) override {
    // C collects A and then the incoming B, so both copies have to precede the clearing of B. B
    // then travels back empty, which checks that a filled array on the calling side is really
    // emptied.
    C = A;
    C.insert(C.end(), B.begin(), B.end());
    B.clear();
    return {String(u"résultat"), String()};
  }
  std::vector<TypeArticleEssai> TableauArticles(const std::vector<TypeArticleEssai>& A,
                                                std::vector<TypeArticleEssai>& B,
                                                std::vector<TypeArticleEssai>& C) override {
    ArticlesRecus = A;
    C = {Article(u"sortant", 7, 0.25)};
    // The loop runs before the append, so the added article keeps its quantity of 1 while the ones
    // received are multiplied by 10.
    for (TypeArticleEssai& b : B) b.Quantite *= 10;
    B.push_back(Article(u"ajouté", 1, 1.5));
    // Requires at least one element in A, since front() and back() are undefined on an empty
    // vector. With a single element both name the same article and the result still has two
    // entries.
    return {A.back(), A.front()};
  }
  // B is rebuilt from A, so its incoming date is dropped, whereas C keeps what it had and gains
  // one GUID. {1.0, 3.0} gives the dates 2 and 4 and the halves 0.5 and 1.5, which a float holds
  // exactly.
  std::vector<float> TableauReels(const std::vector<double>& A, std::vector<TDateTime>& B,
                                  std::vector<GUID>& C) override {
    B.clear();
    for (double a : A) B.push_back(TDateTime(a + 1));
    C.push_back(GUID{});
    std::vector<float> r;
    for (double a : A) r.push_back(static_cast<float>(a / 2));
    return r;
  }
  // Every element is followed by a comma and the arrays are separated by semicolons, so an empty
  // string is still visible. {"é", ""} reads "é,,", and three empty arrays leave just ";;".
  String Ouverts(const std::vector<int32_t>& A, const std::vector<String>& B,
                 const std::vector<TypeArticleEssai>& C) override {
    String s;
    for (int32_t a : A) s += IntToStr(a) + u",";
    s += u";";
    for (const String& b : B) s += b + u",";
    s += u";";
    for (const TypeArticleEssai& c : C) s += c.Nom + u"=" + IntToStr(c.Quantite) + u",";
    return s;
  }
  // Accepts a nil V and returns it unchanged, while W always receives a new object whose text
  // tells what the service saw. In a direct call the result would be the caller's own object,
  // which is what the test uses to recognise a copy.
  RefPtr<IValeurEssai> Valeurs(const RefPtr<IValeurEssai>& V, RefPtr<IValeurEssai>& W) override {
    RefPtr<TValeurEssai> w = New<TValeurEssai>(true);
    w->Texte = V ? u"vu : " + V->GetTexte() : u"rien";
    W = RefPtr<IValeurEssai>(w.get());
    return V;
  }
  void Objet(TValeurEssai* O) override {
    O->Texte = u"modifié : " + O->Texte;
    O->Compteur += 1;
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DecrireChaqueGenre(FAutorisations)));
  }

 private:
  int32_t FAutorisations;
};

class AppelDeChaqueGenreTest : public ::testing::Test {
 protected:
  // The service is created before ProxyDuClient is called because the derived fixture takes the
  // proxy of the serving list as its starting point. The virtual calls reach the derived overrides
  // here, as SetUp runs once the fixture is fully constructed.
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    DeclarerClasseSerialisable<TValeurEssai>();
    RecenserInterfaceDistante<IServiceChaqueGenre>();

    service = New<TServiceChaqueGenre>(&serveur, Autorisations());
    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    // This closes the loop: a request is handed to the serving list by service GUID and method
    // index, with its parameter bytes, annexes and flags. The calling and serving lists are
    // separate objects, so the only way from distant to service is through this function.
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()), nullptr);
    RefPtr<TProxyGeneriqueServiceInvocable> proxy = ProxyDuClient();
    proxy->SetInvocateur(invocateur.get());
    client.AjouterProxy(proxy);
    distant = client.GetService<IServiceChaqueGenre>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use distant
    // without checking it again.
    ASSERT_TRUE(distant);
  }

  // Each call really crossed the loop-back interlocutor.
  void TearDown() override { EXPECT_FALSE(interlocuteur->Servies.empty()); }

  // The calling side's proxy: here described from the generated type information.
  virtual RefPtr<TProxyGeneriqueServiceInvocable> ProxyDuClient() {
    return TProxyGeneriqueServiceInvocable::Create(DecrireChaqueGenre(Autorisations()));
  }
  virtual int32_t Autorisations() { return 0; }

  // Members are destroyed in reverse order of declaration. The lists stand first and so outlive
  // the service, which is constructed on the address of serveur; likewise attente, built on the
  // raw interlocuteur pointer, goes before interlocuteur.
  TListeProxiesServicesInvocables serveur, client;
  RefPtr<TServiceChaqueGenre> service;
  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
  RefPtr<IServiceChaqueGenre> distant;
};

TEST_F(AppelDeChaqueGenreTest, EntiersDeChaqueLargeurBooleensEtCaracteres) {
  EXPECT_EQ(distant->Entiers(-128, 255, -32768, 65535, INT32_MIN, UINT32_MAX, INT64_MIN + 1, UINT64_MAX),
            -128 + 255 - 32768 + 65535 + static_cast<int64_t>(INT32_MIN) + static_cast<int64_t>(UINT32_MAX) + 615);

  // The inputs sit next to the limits: 65534 + 1 reaches the top of uint16_t without wrapping, and
  // doubling -1000000000 stays inside int32_t.
  int8_t a = 100;
  uint16_t b = 65534;
  int32_t c = -1000000000;
  uint64_t d = 0x8000000000000000ULL;
  int64_t e = 77;  // out: replaced whatever it held
  uint32_t f = 1;
  distant->EntiersVar(a, b, c, d, e, f);
  EXPECT_EQ(a, -100);
  EXPECT_EQ(b, 65535);
  EXPECT_EQ(c, -2000000000);
  EXPECT_EQ(d, 0x7FFFFFFFFFFFFFFFULL);
  EXPECT_EQ(e, 100 + 65534 - 1000000000);
  EXPECT_EQ(f, 0xDEADBEEFu);

  bool cv = false, dv = false;
  EXPECT_TRUE(distant->Booleens(true, cv, dv));
  EXPECT_TRUE(cv);
  EXPECT_TRUE(dv);
  char16_t car = u'é';
  EXPECT_EQ(distant->Caractere(u'€', car), u'é');
  EXPECT_EQ(car, u'€');
}

TEST_F(AppelDeChaqueGenreTest, EnumerationsEtEnsembles) {
  TypeCouleurEssai suivante = ceNoir, derniere = ceRouge;
  EXPECT_EQ(distant->Couleur(ceBleu, suivante, derniere), ceBleu);
  EXPECT_EQ(suivante, ceRouge);
  EXPECT_EQ(derniere, ceNoir);

  TypeCouleursEssai ajout{ceVert}, complement{ceRouge};
  TypeCouleursEssai s{ceRouge, ceBleu};
  TypeCouleursEssai r = distant->Couleurs(s, ajout, complement);
  EXPECT_TRUE(r == s);
  EXPECT_TRUE(ajout == (TypeCouleursEssai{ceVert, ceNoir}));
  EXPECT_TRUE(complement == (TypeCouleursEssai{ceVert, ceNoir}));
  // The empty set and the full set both survive.
  TypeCouleursEssai vide{}, plein{ceRouge, ceVert, ceBleu, ceNoir};
  // The same variable is passed as S and as Ajout. Called directly, the two would alias and adding
  // ceNoir to Ajout would also change the returned S. Across the interlocutor the service gets two
  // separate values, so the result stays empty even though vide itself comes back holding ceNoir.
  EXPECT_TRUE(distant->Couleurs(vide, vide, complement) == TypeCouleursEssai{});
  EXPECT_TRUE(complement == plein);
}

TEST_F(AppelDeChaqueGenreTest, ReelsEtDates) {
  float c = 1.5f;
  double d = -1;
  EXPECT_DOUBLE_EQ(distant->Reels(2.5f, 1e300, c, d), 2.5 + 1e300);
  EXPECT_FLOAT_EQ(c, 3.75f);
  EXPECT_DOUBLE_EQ(d, 0.25e300);

  TDateTime lendemain(45000.25), veille;
  TDateTime r = distant->Dates(TDateTime(46000.75), lendemain, veille);
  EXPECT_DOUBLE_EQ(r.Value, 46001.25);
  EXPECT_DOUBLE_EQ(lendemain.Value, 45001.25);
  EXPECT_DOUBLE_EQ(veille.Value, 45999.75);
}

TEST_F(AppelDeChaqueGenreTest, ChainesEtGuids) {
  // "perdu" marks a value that the service must replace without having used it. If it turned up in
  // an expected result, the calling side's old content would have survived.
  String b = u"entrée", c = u"perdu";
  EXPECT_EQ(distant->Textes(u"ça", b, c), u"çaça");
  EXPECT_EQ(service->TexteRecu, u"ça");
  EXPECT_EQ(b, u"remplacé");
  EXPECT_EQ(c, u"entrée|ça");
  // The empty string and a long one.
  String longue(100000, u'x');
  // The previous call left "remplacé" in b. It is cleared so that the service joins an empty
  // string to the long one, giving "|" followed by 100000 characters.
  b.clear();
  EXPECT_EQ(distant->Textes(longue, b, c), longue + longue);
  EXPECT_EQ(c, u"|" + longue);

  const GUID g = "{11111111-2222-3333-4444-555555555555}"_guid;
  GUID h = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"_guid, i{};
  EXPECT_EQ(distant->Guids(g, h, i), "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid);
  EXPECT_EQ(h, g);
  EXPECT_EQ(i, "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"_guid);
}

TEST_F(AppelDeChaqueGenreTest, Enregistrements) {
  TypeArticleEssai b = Article(u"vis", 3, 0.1), c = Article(u"perdu", -1, -1);
  TypeArticleEssai r = distant->Articles(Article(u"écrou", 5, 0.75), b, c);
  EXPECT_EQ(r, Article(u"écrou ×2", 10, 1.5));
  EXPECT_EQ(b, Article(u"vis (revu)", 8, 0.1));
  EXPECT_EQ(c, Article(u"vis", 3, 0.1));
}

TEST_F(AppelDeChaqueGenreTest, TableauxDynamiquesDEntiers) {
  std::vector<int32_t> b{9, 8};
  std::vector<int64_t> c{123};  // out: replaced
  std::vector<uint16_t> d{0, 65534};
  std::vector<int32_t> r = distant->TableauEntiers({-1, INT32_MIN, INT32_MAX}, b, c, d);
  EXPECT_EQ(service->EntiersRecus, (std::vector<int32_t>{-1, INT32_MIN, INT32_MAX}));
  EXPECT_EQ(r, (std::vector<int32_t>{INT32_MAX, INT32_MIN, -1}));
  EXPECT_EQ(b, (std::vector<int32_t>{9, 8, 2}));
  EXPECT_EQ(c, (std::vector<int64_t>{-1000000000, static_cast<int64_t>(INT32_MIN) * 1000000000,
                                     static_cast<int64_t>(INT32_MAX) * 1000000000}));
  EXPECT_EQ(d, (std::vector<uint16_t>{1, 65535}));

  // Empty arrays both ways.
  b.clear();
  // c is deliberately left with the three values of the previous call, so its coming back empty
  // shows that the old content was replaced. b returns as {0}, its length on arrival.
  d.clear();
  EXPECT_TRUE(distant->TableauEntiers({}, b, c, d).empty());
  EXPECT_EQ(b, std::vector<int32_t>{0});
  EXPECT_TRUE(c.empty());
  EXPECT_TRUE(d.empty());
}

TEST_F(AppelDeChaqueGenreTest, TableauxDynamiquesDeChainesEtDeReels) {
  std::vector<String> b{u"deux", u""}, c{u"perdu"};
  std::vector<String> r = distant->TableauTextes({u"un", u"été"}, b, c);
  EXPECT_EQ(r, (std::vector<String>{u"résultat", u""}));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(c, (std::vector<String>{u"un", u"été", u"deux", u""}));

  std::vector<TDateTime> dates{TDateTime(1)};
  std::vector<GUID> guids{"{11111111-2222-3333-4444-555555555555}"_guid};
  std::vector<float> moities = distant->TableauReels({1.0, 3.0}, dates, guids);
  EXPECT_EQ(moities, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_DOUBLE_EQ(dates[0].Value, 2.0);
  EXPECT_DOUBLE_EQ(dates[1].Value, 4.0);
  EXPECT_EQ(guids, (std::vector<GUID>{"{11111111-2222-3333-4444-555555555555}"_guid, GUID{}}));
}

TEST_F(AppelDeChaqueGenreTest, TableauxDynamiquesDEnregistrements) {
  std::vector<TypeArticleEssai> a{Article(u"premier", 1, 1.25), Article(u"dernier", 2, 2.5)};
  // c starts with two articles and must come back with one, so the array has to shrink as well as
  // change content.
  std::vector<TypeArticleEssai> b{Article(u"b", 4, 0)}, c{Article(u"perdu", 0, 0), Article(u"perdu", 0, 0)};
  std::vector<TypeArticleEssai> r = distant->TableauArticles(a, b, c);
  EXPECT_EQ(service->ArticlesRecus, a);
  EXPECT_EQ(r, (std::vector<TypeArticleEssai>{a[1], a[0]}));
  EXPECT_EQ(b, (std::vector<TypeArticleEssai>{Article(u"b", 40, 0), Article(u"ajouté", 1, 1.5)}));
  EXPECT_EQ(c, std::vector<TypeArticleEssai>{Article(u"sortant", 7, 0.25)});
}

TEST_F(AppelDeChaqueGenreTest, TableauxOuverts) {
  EXPECT_EQ(distant->Ouverts({3, -4}, {u"é", u""}, {Article(u"x", 1, 0), Article(u"y", 2, 0)}), u"3,-4,;é,,;x=1,y=2,");
  EXPECT_EQ(distant->Ouverts({}, {}, {}), u";;");
}

TEST_F(AppelDeChaqueGenreTest, InterfacesEtObjetsParValeur) {
  RefPtr<TValeurEssai> v = New<TValeurEssai>(true);
  v->Texte = u"bonjour";
  RefPtr<IValeurEssai> w;
  RefPtr<IValeurEssai> r = distant->Valeurs(RefPtr<IValeurEssai>(v.get()), w);
  // Copies come back: the objects travelled by value, with their class.
  ASSERT_TRUE(r);
  ASSERT_TRUE(w);
  // A different address proves that the object was written and read back, not handed over as a
  // pointer inside the same process.
  EXPECT_NE(r.get(), static_cast<IValeurEssai*>(v.get()));
  EXPECT_EQ(r->GetTexte(), u"bonjour");
  EXPECT_EQ(w->GetTexte(), u"vu : bonjour");
  // Nil travels as nil.
  EXPECT_FALSE(distant->Valeurs(nullptr, w));
  EXPECT_EQ(w->GetTexte(), u"rien");

  // An object by address: the service's changes come back into it.
  TValeurEssai objet(false);
  // A local object is passed by its address, so the changes must be copied into this very
  // instance: 41 becomes 42 and the text gains its prefix.
  objet.Texte = u"texte";
  objet.Compteur = 41;
  distant->Objet(&objet);
  EXPECT_EQ(objet.Texte, u"modifié : texte");
  EXPECT_EQ(objet.Compteur, 42);
}

// What a peer receives of a proxy (or of a description): the object written
// in `format` and read back, as the list of proxies sends it at connection.
template <class T>
RefPtr<T> Transporter(TObjetInterfacable* origine, TypeClasseFormatSerialisation format) {
  TFluxMemoire flux;
  {
    // The writing formatter lives in its own block and is gone before the stream is rewound and
    // read by a second one, so the two share nothing but the bytes.
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireObjet(origine, format);
  }
  flux.SetPosition(0);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  TObjetInterfacable* lu = f.LireObjet(format);
  // The reference is taken before lu is released, since the cast needs a live object. If what was
  // read is not a T, recu stays null and lu is released all the same.
  RefPtr<T> recu(dynamic_cast<T*>(lu));
  LibererObjetLu(lu);
  return recu;
}

// The calling side as over a real connection: its proxy is the serving side's
// as sent by the list of proxies and read back, a description that carries
// no C++ types, in each form descriptions travel in.
class AppelParProxyRecuTest : public AppelDeChaqueGenreTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Both forms must be used with the authorisations that match them: true selects the V1 form, for
  // which Autorisations() gives 256, and false selects TFSTout with 0.
  static TypeClasseFormatSerialisation Format(bool v1) {
    return v1 ? ClasseFormat<TFSSerialisationGeneriqueV1>() : ClasseFormat<TFSTout>();
  }
  int32_t Autorisations() override { return GetParam() ? 256 : 0; }
  RefPtr<TProxyGeneriqueServiceInvocable> ProxyDuClient() override {
    // Works only once the service has been created on serveur, because its proxy is fetched from
    // that list. What returns is a separate object read from bytes, so giving it an invoker leaves
    // the serving proxy untouched.
    RefPtr<IProxyServiceInvocable> servi = serveur.GetProxy(IServiceChaqueGenre::IID);
    RefPtr<TProxyGeneriqueServiceInvocable> recu = Transporter<TProxyGeneriqueServiceInvocable>(
        dynamic_cast<TObjetInterfacable*>(servi.get()), Format(GetParam()));
    EXPECT_TRUE(recu);
    return recu;
  }
  // The request bytes of the last call.
  TBytes DerniereRequete() const { return interlocuteur->Envoyees.back().Parametres; }
};

// Bool() runs each TEST_P of the suite twice, first with false and then with true. The lambda
// gives the two runs readable names, which must be distinct and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, AppelParProxyRecuTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GeneriqueV1" : "Tout"; });

// Dynamic arrays of records cross both ways and as a result, with the same
// request bytes as from a proxy described locally.
TEST_P(AppelParProxyRecuTest, TableauxDynamiquesDEnregistrements) {
  const std::vector<TypeArticleEssai> a{Article(u"écrou", 5, 0.75), Article(u"", 0, -2)};
  std::vector<TypeArticleEssai> b{Article(u"b", 4, 0)}, c{Article(u"perdu", -1, -1)};
  std::vector<TypeArticleEssai> r = distant->TableauArticles(a, b, c);
  EXPECT_EQ(service->ArticlesRecus, a);
  EXPECT_EQ(r, (std::vector<TypeArticleEssai>{a[1], a[0]}));
  EXPECT_EQ(b, (std::vector<TypeArticleEssai>{Article(u"b", 40, 0), Article(u"ajouté", 1, 1.5)}));
  EXPECT_EQ(c, std::vector<TypeArticleEssai>{Article(u"sortant", 7, 0.25)});
  // Kept as a copy because DerniereRequete reads the last request sent, and the next call adds
  // another.
  const TBytes recue = DerniereRequete();

  // The same call through a proxy described here: the same bytes on the wire.
  RefPtr<TProxyGeneriqueServiceInvocable> local = AppelDeChaqueGenreTest::ProxyDuClient();
  // The local proxy uses the same invoker, so its request goes through the same interlocutor and
  // becomes the new last request. A second list holds it, leaving the received proxy in client as
  // it was.
  local->SetInvocateur(invocateur.get());
  TListeProxiesServicesInvocables autreClient;
  autreClient.AjouterProxy(local);
  // b has to be restored because the first call changed it and its content is part of the request.
  // c is not restored: it now holds "sortant" instead of "perdu", and the bytes must still be
  // equal, which shows that the content of an out array is not sent.
  b = {Article(u"b", 4, 0)};
  autreClient.GetService<IServiceChaqueGenre>()->TableauArticles(a, b, c);
  EXPECT_EQ(DerniereRequete(), recue);

  // Empty arrays, and records and primitive arrays beside them.
  b.clear();
  c = {Article(u"x", 1, 1)};
  // One article in A is returned as both last and first, hence two results. b arrives empty and so
  // comes back with just the added article.
  EXPECT_EQ(distant->TableauArticles({Article(u"seul", 1, 0)}, b, c).size(), 2u);
  EXPECT_EQ(b, std::vector<TypeArticleEssai>{Article(u"ajouté", 1, 1.5)});
  TypeArticleEssai e = Article(u"vis", 3, 0.1), f;
  EXPECT_EQ(distant->Articles(Article(u"écrou", 5, 0.75), e, f), Article(u"écrou ×2", 10, 1.5));
  std::vector<int32_t> ei{1}, ej;
  std::vector<int64_t> ek;
  std::vector<uint16_t> el;
  EXPECT_EQ(distant->TableauEntiers({1, 2}, ei, ek, el), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(distant->Ouverts({3}, {u"é"}, {Article(u"x", 1, 0)}), u"3,;é,;x=1,");
}

// A received description takes the local serializers only where it describes
// the parameter exactly as this process does; one that differs keeps what the
// peer sent, and its array of records stays refused.
TEST(DescriptionRecue, SeulsLesParametresDecritsDeMemeSontCompletes) {
  RecenserSerialisation();
  RecenserSerialisateursParametres();
  RecenserInterfaceDistante<IServiceChaqueGenre>();
  for (bool v1 : {false, true}) {
    SCOPED_TRACE(v1);
    const TypeClasseFormatSerialisation format =
        v1 ? ClasseFormat<TFSSerialisationGeneriqueV1>() : ClasseFormat<TFSTout>();
    RefPtr<IInfoServiceInvocable> locale = DecrireChaqueGenre();
    // Written and read as a proxy carries its description.
    TFluxMemoire flux;
    {
      TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
      format->SerialiserInterface(locale.get(), f.CommeIFormatter());
    }
    flux.SetPosition(0);
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    // Starts as an empty description that DeserialiserObjet fills in, so what it knows at this
    // point comes from the stream and not from the type information of this process.
    RefPtr<TInfoServiceInvocable> recue = TInfoServiceInvocable::Create();
    format->DeserialiserObjet(recue.get(), f.CommeIFormatter());
    TInfoMethodeServiceInvocable* m = recue->GetMethodeParNom(u"TableauArticles");
    ASSERT_NE(m, nullptr);
    // Index 0 is the result and 1 to 3 are A, B and C. The serializer is looked up again at each
    // call, so the checks made after CompleterDescriptionRecue see the one then in place. A
    // serializer of another kind gives null.
    auto tableau = [&](int32_t i) {
      return dynamic_cast<TSerialisateurParametreTableauDynamique*>(m->GetParametre(i)->Serialisateur.get());
    };
    ASSERT_NE(tableau(1), nullptr);
    EXPECT_EQ(tableau(1)->Type(), nullptr);  // as read: no type
    // The peer's record of parameter A has one more member than ours.
    auto* record = dynamic_cast<TSerialisateurParametreRecord*>(tableau(1)->DescriptionElements()->Serialisateur.get());
    ASSERT_NE(record, nullptr);
    // The extra member is added before the description is completed, so that A no longer matches
    // the local record while the result, B and C still do. The checks below expect A alone to be
    // left without a type.
    record->AjouterMembre(u"Remise", TSerialisateurParametreRaw::Create(4));
    record->Disposer();

    CompleterDescriptionRecue(recue.get(), format);
    EXPECT_EQ(tableau(1)->Type(), nullptr);
    try {
      tableau(1)->CreerConteneur(u"A");
      FAIL() << "le tableau décrit autrement reste sans représentation";
    } catch (const Exception& e) {
      // With no type known for the array, the message can name only the serializer class of its
      // elements. The last test of the file covers the other case, where the type is known and the
      // record's own name appears.
      EXPECT_EQ(e.Message(),
                u"Tableau dynamique dont la représentation en mémoire est inconnue (éléments TSerialisateurParametreRecord)");
    }
    for (int32_t i : {0, 2, 3}) {
      ASSERT_NE(tableau(i), nullptr) << i;
      // Comparing addresses shows that the parameter uses the very table of this vector type, not
      // another one that behaves alike.
      EXPECT_EQ(&tableau(i)->Operations(), &nv_tableaux::Operations<std::vector<TypeArticleEssai>>::Table) << i;
    }
  }
}

// A record whose vectors nothing records: no standard vector may stand for them.
struct TypeCoupleEssai {
  // Two int32_t make 8 bytes, the size given to the raw serializer in the test below. The elements
  // are thus described consistently and the refusal comes from the vector alone.
  NV_FIELDS(TypeCoupleEssai, (X, int32_t), (Y, int32_t))
};

TEST(OperationsTableauxDescriptions, LeVecteurExactDuTypeDecrit) {
  RecenserSerialisateursParametres();
  // The generated description recorded the operations of each vector type.
  RefPtr<IInfoServiceInvocable> info = DecrireChaqueGenre();
  // The inherited IInterface methods come first, and 11 counts from zero in the service's own
  // order: Entiers is 0, Articles is 10 and TableauEntiers is 11. Inserting a method ahead of it
  // shifts this index, which the name check on the next line would reveal.
  TInfoMethodeServiceInvocable* m = info->GetMethode(TInterfaceDistante<IInterface>::NombreMethodes + 11);
  ASSERT_EQ(m->Nom, u"TableauEntiers");
  // Returns null when the parameter is not a dynamic array, so a wrong index fails a comparison
  // instead of crashing. Here 0 is the result, 3 is C and 4 is D.
  auto operations = [&](int32_t i) {
    auto* s = dynamic_cast<TSerialisateurParametreTableauDynamique*>(m->GetParametre(i)->Serialisateur.get());
    return s ? &s->Operations() : nullptr;
  };
  EXPECT_EQ(operations(0), &nv_tableaux::Operations<std::vector<int32_t>>::Table);  // result
  EXPECT_EQ(operations(3), &nv_tableaux::Operations<std::vector<int64_t>>::Table);
  EXPECT_EQ(operations(4), &nv_tableaux::Operations<std::vector<uint16_t>>::Table);
  EXPECT_EQ(OperationsTableauDynamique(TypeInfo<std::vector<TypeArticleEssai>>()),
            &nv_tableaux::Operations<std::vector<TypeArticleEssai>>::Table);

  // A description whose operations nobody recorded: the vector of exactly its
  // element type (signed stays signed), never one of the same size.
  RefPtr<TSerialisateurParametreTableauDynamique> signes =
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreRaw::Create(2), TypeInfo<std::vector<int16_t>>());
  EXPECT_EQ(&signes->Operations(), &nv_tableaux::Operations<std::vector<int16_t>>::Table);
  // char16_t has the same 2 bytes per element as int16_t above, so size alone could not tell the
  // two apart; the vector type given has to decide.
  RefPtr<TSerialisateurParametreTableauDynamique> caracteres = TSerialisateurParametreTableauDynamique::Create(
      TSerialisateurParametreRaw::Create(2), TypeInfo<std::vector<char16_t>>());
  EXPECT_EQ(&caracteres->Operations(), &nv_tableaux::Operations<std::vector<char16_t>>::Table);
  TConteneurParametre* conteneur = caracteres->CreerConteneur(u"C");
  // The cast is valid only because the table checked just above is the one for
  // std::vector<char16_t>, so the container really holds that type. Filling it means that the
  // release has a non-empty vector to deal with.
  static_cast<std::vector<char16_t>*>(conteneur->AdresseValeur)->assign({u'a', u'é'});
  caracteres->LibererConteneur(conteneur, true);

  // Records have no standard vector: refused in the system's words.
  RefPtr<TSerialisateurParametreTableauDynamique> couples = TSerialisateurParametreTableauDynamique::Create(
      TSerialisateurParametreRaw::Create(8), TypeInfo<std::vector<TypeCoupleEssai>>());
  try {
    couples->CreerConteneur(u"C");
    // FAIL() returns from the test without throwing, so the handler below does not see it. It is
    // reached only if CreerConteneur accepts the record.
    FAIL() << "aucune représentation n'est connue";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Tableau dynamique dont la représentation en mémoire est inconnue (éléments TypeCoupleEssai)");
  }
}

}  // namespace
