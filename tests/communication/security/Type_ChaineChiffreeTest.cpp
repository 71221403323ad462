#include <gtest/gtest.h>

#include "communication/security/Chiffreur.h"
#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_TelephoneChiffre.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// A real AES cipher that counts the calls it gets.
class TChiffreurCompte : public TAvecInterfaces<TObjetInterfacable, IChiffreur> {
 public:
  explicit TChiffreurCompte(RefPtr<IChiffreur> interne) : TAvecInterfaces(true), FInterne(std::move(interne)) {}
  int Appels = 0;
  TBytes ChiffrerTampon(const void* t, int32_t n) override {
    ++Appels;
    return FInterne->ChiffrerTampon(t, n);
  }
  TBytes Chiffrer(const TBytes& o) override {
    ++Appels;
    return FInterne->Chiffrer(o);
  }
  bool PeutDechiffrer() override { return true; }
  bool TryDechiffrerTampon(const void* t, int32_t n, TBytes& r) override {
    ++Appels;
    return FInterne->TryDechiffrerTampon(t, n, r);
  }
  bool TryDechiffrer(const TBytes& o, TBytes& r) override {
    ++Appels;
    return FInterne->TryDechiffrer(o, r);
  }
  TBytes DechiffrerTampon(const void* t, int32_t n) override {
    ++Appels;
    return FInterne->DechiffrerTampon(t, n);
  }
  TBytes Dechiffrer(const TBytes& o) override {
    ++Appels;
    return FInterne->Dechiffrer(o);
  }
  bool EstChiffrementDe(const TBytes& c, const TBytes& e) override {
    ++Appels;
    return FInterne->EstChiffrementDe(c, e);
  }
  void VerifierChiffrementDe(const TBytes& c, const TBytes& e) override {
    ++Appels;
    FInterne->VerifierChiffrementDe(c, e);
  }

 private:
  RefPtr<IChiffreur> FInterne;
};

RefPtr<IChiffreur> Aes(const char16_t* secret) { return CreerChiffreurAESDepuisTexte(secret); }

// A database cipher over a secret manager fed by the test exchange: a new
// secret, or the secret of a block read with a mode.
struct Base {
  RefPtr<TEchangeSecretDeTest> Echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<TChiffreurBase> Chiffreur;
  explicit Base(const TBytes* bloc = nullptr, int32_t mode = kModeLectureSecretConserver, bool renouvellement = false) {
    Echange->Renouvellement = renouvellement;
    Secret = bloc ? TGestionSecretChiffrementSymetrique::CreateDepuisBloc(Echange.get(), bloc, mode, nullptr)
                  : TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Chiffreur = New<TChiffreurBase>(Secret.get());
  }
  IFournisseurChiffreurs* Fournisseur() { return Chiffreur.get(); }
};

String TexteClair(const TBytes& clair) {
  return clair.size() > 4 ? FromUtf8(std::string(clair.begin() + 4, clair.end())) : String();
}

}  // namespace

TEST(ChaineChiffree, ValuesAndComparisons) {
  RefPtr<TChiffreurCompte> compte = New<TChiffreurCompte>(Aes(u"clé"));
  EXPECT_TRUE(ChiffrerValeur(u" \t\r\n ", compte.get()).empty());
  EXPECT_EQ(DechiffrerValeur({}, compte.get()), u"");
  EXPECT_EQ(compte->Appels, 0);

  TBytes a = ChiffrerValeur(u"  Éléonore ", compte.get());
  TBytes b = ChiffrerValeur(u"Éléonore", compte.get());
  EXPECT_NE(a, b);  // the random prefix
  EXPECT_EQ(a.size() % 16, 0u);
  EXPECT_EQ(DechiffrerValeur(a, compte.get()), u"Éléonore");
  EXPECT_EQ(ComparerValeurs(a, b, compte.get()), 0);
  EXPECT_EQ(ComparerValeurs(ChiffrerValeur(u"éLÉonore", compte.get()), a, compte.get()), 0);
  EXPECT_EQ(ComparerValeurs(ChiffrerValeur(u"Albert", compte.get()), a, compte.get()), -1);
  EXPECT_EQ(ComparerValeurs(a, ChiffrerValeur(u"Zoé", compte.get()), compte.get()), -1);
  EXPECT_EQ(ComparerValeurs({}, a, compte.get()), -1);
  int avant = compte->Appels;
  EXPECT_EQ(ComparerValeurs(a, a, compte.get()), 0);
  EXPECT_EQ(compte->Appels, avant);  // the same bytes need no deciphering

  // A wrong key nearly always breaks the padding; when the garbage happens to
  // end in a valid padding, what comes out is still not the value.
  try {
    EXPECT_NE(DechiffrerValeur(a, Aes(u"autre clé").get()), u"Éléonore");
  } catch (const EExceptionChiffrement& e) {
    EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement");
  }
  TBytes tronque(a.begin(), a.end() - 1);  // no longer whole blocks: always refused
  EXPECT_EQ(nvtest::MessageLeve([&] { DechiffrerValeur(tronque, compte.get()); }), u"Échec de l'opération de chiffrement");
  EXPECT_EQ(nvtest::MessageLeve([&] { DechiffrerValeur(a, nullptr); }), u"Chiffreur non assigné");

  // Through a provider of one cipher.
  RefPtr<TFournisseurChiffreurNormale> normal = New<TFournisseurChiffreurNormale>(compte.get());
  TypeChaineChiffree x = ChiffrerChaine(u"Dupont", normal.get());
  TypeChaineChiffree y = ChiffrerChaine(u"DUPONT", normal.get());
  EXPECT_EQ(DechiffrerChaine(x, normal.get()), u"Dupont");
  int32_t ordre = 5;
  EXPECT_FALSE(ChainesDifferentes(x, y, normal.get(), ordre));
  EXPECT_EQ(ordre, 0);
  EXPECT_TRUE(ChainesDifferentes(x, ChiffrerChaine(u"Martin", normal.get()), normal.get(), ordre));
  EXPECT_EQ(ordre, -1);
  EXPECT_EQ(nvtest::MessageLeve([&] { ChiffrerChaineSensible(u"secret", normal.get()); }), u"Appel hors de propos");

  // The index comparer asks its subclass for the cipher.
  struct TComparateur : TComparateurChaineChiffree_ {
    RefPtr<IChiffreur> Chiffreur;
    RefPtr<IChiffreur> GetChiffreurComparaison() override { return Chiffreur; }
  };
  RefPtr<TComparateur> comparateur = New<TComparateur>();
  comparateur->Chiffreur = compte;
  EXPECT_EQ(comparateur->Comparer(&x, &y), 0);
  TypeChaineChiffree z = ChiffrerChaine(u"Albert", normal.get());
  EXPECT_EQ(comparateur->Comparer(&x, &z), 1);
}

TEST(ChaineChiffree, DatabaseCipherReadsStoredValues) {
  Base base;
  ASSERT_FALSE(base.Chiffreur->DoitRechiffrer());
  TypeChaineChiffree ordinaire = ChiffrerChaine(u"ordinaire", base.Fournisseur());
  TypeChaineChiffreeSensible sensible = ChiffrerChaineSensible(u"sensible", base.Fournisseur());
  EXPECT_NE(DechiffrerChaine(ordinaire, base.Fournisseur()), u"");
  // The two ciphers differ: the ordinary one cannot read sensitive data (it
  // fails on the padding, or in the rare case of a valid-looking padding reads
  // something else).
  try {
    EXPECT_NE(DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(sensible.FValeurChiffree), base.Fournisseur()),
              u"sensible");
  } catch (const EExceptionChiffrement&) {
  }

  // Unchanged secret: the bytes are kept exactly.
  TypeNetChaineChiffree net;
  net.DepuisChaineChiffree(ordinaire);
  EXPECT_EQ(net.EnChaineChiffree(base.Chiffreur.get()), ordinaire);
  TypeNetChaineChiffreeSensible netSensible;
  netSensible.DepuisChaineChiffree(sensible);
  EXPECT_EQ(netSensible.EnChaineChiffreeSensible(base.Chiffreur.get(), true), sensible);

  // An ordinary value read into a sensitive field: enciphered again as sensitive.
  TypeNetChaineChiffreeSensible ancien;
  ancien.FValeurChiffree = ordinaire.FValeurChiffree;
  TypeChaineChiffreeSensible converti = ancien.EnChaineChiffreeSensible(base.Chiffreur.get(), false);
  EXPECT_NE(converti.FValeurChiffree, ordinaire.FValeurChiffree);
  EXPECT_EQ(DechiffrerChaineSensible(converti, base.Fournisseur()), u"ordinaire");

  // A new secret in force: values are read with the stored one and written with the new one.
  TBytes bloc = base.Secret->EnOctets(0, SCC_CertificatActuel, {});
  EXPECT_FALSE(Base(&bloc, kModeLectureSecretRenouveler, false).Chiffreur->DoitRechiffrer());  // renewal off
  Base renouvelee(&bloc, kModeLectureSecretRenouveler, true);
  ASSERT_TRUE(renouvelee.Chiffreur->DoitRechiffrer());
  TypeChaineChiffree relu = net.EnChaineChiffree(renouvelee.Chiffreur.get());
  EXPECT_NE(relu, ordinaire);
  EXPECT_EQ(DechiffrerChaine(relu, renouvelee.Fournisseur()), u"ordinaire");
  EXPECT_EQ(DechiffrerChaine(ordinaire, renouvelee.Fournisseur(), true), u"ordinaire");
  EXPECT_EQ(DechiffrerChaineSensible(netSensible.EnChaineChiffreeSensible(renouvelee.Chiffreur.get(), true),
                                     renouvelee.Fournisseur()),
            u"sensible");
  // Once the base is saved again the stored pair is forgotten.
  renouvelee.Chiffreur->OublierSecretStocke();
  EXPECT_FALSE(renouvelee.Chiffreur->DoitRechiffrer());
  EXPECT_EQ(renouvelee.Chiffreur->ChoisirChiffreur(0, 0), nullptr);
  EXPECT_EQ(renouvelee.Chiffreur->ChoisirChiffreur(2, 0), nullptr);
  // Deciphering "as stored" falls back on the cipher in force.
  EXPECT_EQ(TexteClair(renouvelee.Chiffreur->DechiffrerOctets(relu.FValeurChiffree, 0, 0)), u"ordinaire");
  EXPECT_EQ(renouvelee.Chiffreur->DechiffrerOctets(renouvelee.Chiffreur->ChiffrerOctets({1, 2, 3}, 1), 0, 1),
            (TBytes{1, 2, 3}));

  RefPtr<TChiffreurBase> vide = New<TChiffreurBase>();
  EXPECT_FALSE(vide->DoitRechiffrer());
  EXPECT_EQ(nvtest::MessageLeve([&] { vide->ChiffrerOctets({1}, 0); }), u"Chiffreur non assigné");
  EXPECT_EQ(nvtest::MessageLeve([&] { vide->DechiffrerOctets({1}, 0, 0); }), u"Chiffreur non assigné");
  EXPECT_EQ(nvtest::MessageLeve([&] { net.EnChaineChiffree(vide.get()); }), u"(rien)");  // nothing to change
  EXPECT_EQ(nvtest::MessageLeve([&] { ancien.EnChaineChiffreeSensible(vide.get(), false); }), u"Chiffreur non assigné");
}

TEST(ChaineChiffree, ReadingCanVerifyEveryValue) {
  Base base;
  TypeNetChaineChiffree abime;
  abime.FValeurChiffree = ChiffrerChaine(u"valeur", base.Fournisseur()).FValeurChiffree;
  abime.FValeurChiffree[3] ^= 0xFF;
  abime.FValeurChiffree.pop_back();  // no longer whole blocks: deciphering always fails
  EXPECT_EQ(abime.EnChaineChiffree(base.Chiffreur.get()).FValeurChiffree, abime.FValeurChiffree);
  DefinirVerificationDechiffrementALaLecture(true);
  EXPECT_THROW(abime.EnChaineChiffree(base.Chiffreur.get()), EExceptionChiffrement);
  TypeNetChaineChiffree vide;
  EXPECT_TRUE(vide.EnChaineChiffree(base.Chiffreur.get()).FValeurChiffree.empty());
  DefinirVerificationDechiffrementALaLecture(false);
}

TEST(ChaineChiffree, EncipheredPhoneNumbers) {
  Base base;
  TypeTelephone clair = TypeTelephone::Create(u"+33", u"06 12 34 56 78");
  TypeTelephoneChiffre chiffre = TypeTelephoneChiffre::CreateDepuisTypeTelephone(clair, base.Fournisseur());
  EXPECT_EQ(chiffre.EnTypeTelephone(base.Fournisseur()), clair);
  EXPECT_EQ(chiffre.GetIndicatif(base.Fournisseur()), u"33");
  // Sensitive data: the ordinary cipher does not read it. A wrong key nearly
  // always breaks the padding; when the garbage happens to end in a valid
  // padding, what comes out is still not the number.
  try {
    String lu =
        DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(chiffre.FNumero.FValeurChiffree), base.Fournisseur());
    EXPECT_NE(lu, u"0612345678");
  } catch (const EExceptionChiffrement&) {
  }

  chiffre.SetNumero(u"+33 (0)6 12-34-56-78 99", base.Fournisseur());
  EXPECT_EQ(chiffre.GetNumero(base.Fournisseur()), u"061234567899");
  chiffre.SetIndicatif(u"(594)", base.Fournisseur());
  EXPECT_EQ(chiffre.GetIndicatif(base.Fournisseur()), u"594");
  chiffre.SetNumero(u"", base.Fournisseur());
  EXPECT_TRUE(chiffre.FNumero.FValeurChiffree.empty());

  // A provider without a sensitive cipher refuses.
  RefPtr<TFournisseurChiffreurNormale> normal = New<TFournisseurChiffreurNormale>(Aes(u"x").get());
  EXPECT_EQ(nvtest::MessageLeve([&] { TypeTelephoneChiffre::CreateDepuisTypeTelephone(clair, normal.get()); }),
            u"Appel hors de propos");
}
