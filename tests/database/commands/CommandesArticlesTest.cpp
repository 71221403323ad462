// The commands on articles: "MA" (create or modify one article) and "SB"
// (delete a batch), their written forms, their reading by idents, the
// deferred decoding of an "MA" article, and the refusals of their tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/InitialisationDatabase.h"
#include "database/commands/CommandesArticles.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// The bytes a formatter received, and a reader over bytes with the base's context.
class CommandesArticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }

  TBinaryFormatter* Ecrivain() {
    auto* f = NewObject<TBinaryFormatter>(TEncoding::UTF8(), new TFluxMemoire(), true);
    f->SetContexteSerialisation(b->GetContexteSerialisation().get());
    formateurs.push_back(f);
    return f;
  }
  TBinaryFormatter* Lecteur(const TBytes& AOctets) {
    auto* f = NewObject<TBinaryFormatter>(TEncoding::UTF8(), new TFluxMemoire(AOctets), true);
    f->SetContexteSerialisation(b->GetContexteSerialisation().get());
    formateurs.push_back(f);
    return f;
  }
  static TBytes Octets(TBinaryFormatter* f) { return static_cast<TFluxMemoire*>(f->GetFlux())->Octets(); }
  void TearDown() override {
    for (TBinaryFormatter* f : formateurs) f->Free();
  }

  TBaseTransEssai b{InstanciateurTransEssai()};
  std::vector<TBinaryFormatter*> formateurs;
};

// Little-endian Int32 and a string as the binary formatter writes them.
void Entier(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Texte(std::vector<uint8_t>& o, const std::string& s) {
  Entier(o, static_cast<uint32_t>(s.size()));
  o.insert(o.end(), s.begin(), s.end());
}

}  // namespace

TEST_F(CommandesArticlesTest, LaFormeEcriteDUnMA) {
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Ada", 36);
  const uint32_t ident = b.Base->Fiches->IdentDeNumero(n);
  RefPtr<TCommandeModificationArticleElementaire> ma = New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 1, n);
  EXPECT_EQ(ma->GetIdent(), ident);
  TBinaryFormatter* f = Ecrivain();
  ma->EcrireCommande(f->CommeIFormatter());
  // The block's name, the kind as an Int32, the article as one embedded
  // stream: its ident, then its stored record (ident, name, value).
  std::vector<uint8_t> article;
  Entier(article, ident);
  Entier(article, ident);
  Texte(article, "Ada");
  Entier(article, 36);
  std::vector<uint8_t> attendu;
  Texte(attendu, "FICHES");
  Entier(attendu, 1);
  Entier(attendu, static_cast<uint32_t>(article.size()));
  attendu.insert(attendu.end(), article.begin(), article.end());
  EXPECT_EQ(Octets(f), attendu);
  EXPECT_EQ(TCommandeModificationArticleElementaire::MetaInfoAlias()->GetNom(), u"MA");

  // An article number without article: ident 0.
  RefPtr<TCommandeModificationArticleElementaire> vide = New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 0, 999);
  EXPECT_EQ(vide->GetIdent(), 0u);
}

TEST_F(CommandesArticlesTest, UnMALuNeDecodeSonArticleQuUneFois) {
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Ada", 36);
  TBinaryFormatter* f = Ecrivain();
  New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 0, n)->EcrireCommande(f->CommeIFormatter());
  const TBytes ecrit = Octets(f);

  RefPtr<TCommandeModificationArticleElementaire> lu = New<TCommandeModificationArticleElementaire>();
  lu->LireCommande(Lecteur(ecrit)->CommeIFormatter());
  EXPECT_EQ(lu->Cible(), b->BlocFiches());
  EXPECT_EQ(lu->GetGenreModification(), 0);
  EXPECT_FALSE(lu->ArticleDecode());
  // Written again before any access: the bytes as they came.
  TBinaryFormatter* copie = Ecrivain();
  lu->EcrireCommande(copie->CommeIFormatter());
  EXPECT_EQ(Octets(copie), ecrit);
  EXPECT_FALSE(lu->ArticleDecode());
  // The first access decodes it, the next ones give the same article.
  TArticleNetXiSerialise* article = lu->GetArticleSerialise();
  EXPECT_TRUE(lu->ArticleDecode());
  EXPECT_EQ(lu->GetIdent(), b.Base->Fiches->IdentDeNumero(n));
  EXPECT_EQ(lu->GetArticleSerialise(), article);
  EXPECT_EQ(lu->GetArticle()->Enregistrement<TypeFicheStockee>().Nom, u"Ada");
  TBinaryFormatter* reecrit = Ecrivain();
  lu->EcrireCommande(reecrit->CommeIFormatter());
  EXPECT_EQ(Octets(reecrit), ecrit);
}

TEST_F(CommandesArticlesTest, UnMAAppliqueCreeOuModifieParIdent) {
  // The article of one base, replayed on another that holds its own numbers.
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Ada", 36);
  TBinaryFormatter* creation = Ecrivain();
  New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 0, n)->EcrireCommande(creation->CommeIFormatter());
  TypeFicheEssai f = b.Base->Fiches->GetArticle(n);
  f.Valeur = 37;
  b.Base->Fiches->ModifierArticle(n, f);
  TBinaryFormatter* modification = Ecrivain();
  New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 1, n)->EcrireCommande(modification->CommeIFormatter());
  const uint32_t ident = b.Base->Fiches->IdentDeNumero(n);

  TBaseTransEssai copie{InstanciateurTransEssai()};
  // Number 1 is taken there, by an article of another ident.
  copie.Base->Fiches->SetDernierIdent(100);
  CreerFiche(copie.Base->Fiches, u"Occupe le numéro 1");
  const auto lire = [&](const TBytes& octets) {
    TBinaryFormatter* lecteur = Lecteur(octets);
    lecteur->SetContexteSerialisation(copie->GetContexteSerialisation().get());
    RefPtr<TCommandeModificationArticleElementaire> ma = New<TCommandeModificationArticleElementaire>();
    ma->LireCommande(lecteur->CommeIFormatter());
    return ma;
  };
  EXPECT_EQ(lire(Octets(creation))->Appliquer(copie->BlocFiches()), nullptr);
  const uint32_t local = copie.Base->Fiches->NumeroDIdent(ident);
  ASSERT_NE(local, 0u);
  EXPECT_EQ(copie.Base->Fiches->GetArticle(local).Valeur, 36);
  EXPECT_EQ(lire(Octets(modification))->Appliquer(copie->BlocFiches()), nullptr);
  EXPECT_EQ(copie.Base->Fiches->GetArticle(local).Valeur, 37);
  // A modification of an ident without article changes nothing.
  copie.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{local});
  EXPECT_EQ(lire(Octets(modification))->Appliquer(copie->BlocFiches()), nullptr);
  EXPECT_EQ(copie.Base->Fiches->GetNombre(), 1);
}

TEST_F(CommandesArticlesTest, UnGenreDuFluxHorsDeZeroEtUnEstRefuseSansEtreTronque) {
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Ada");
  TBinaryFormatter* f = Ecrivain();
  RefPtr<TCommandeModificationArticleElementaire> ma = New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 0, n);
  // 256 would read as 0, a creation, in one byte.
  ma->SetGenreModification(256);
  ma->EcrireCommande(f->CommeIFormatter());
  RefPtr<TCommandeModificationArticleElementaire> lu = New<TCommandeModificationArticleElementaire>();
  lu->LireCommande(Lecteur(Octets(f))->CommeIFormatter());
  RefPtr<IResultat> r = lu->Appliquer(b->BlocFiches());
  ASSERT_TRUE(r && r->EstErreur());
  EXPECT_EQ(r->GetMessage(), u"Genre de modification d'article inconnu : 256");
  EXPECT_EQ(b.Base->Fiches->GetNombre(), 1);
}

TEST_F(CommandesArticlesTest, LaFormeEcriteDUnSBEtSaLectureParIdents) {
  const uint32_t a = CreerFiche(b.Base->Fiches, u"A");
  const uint32_t c = CreerFiche(b.Base->Fiches, u"C");
  const uint32_t ia = b.Base->Fiches->IdentDeNumero(a), ic = b.Base->Fiches->IdentDeNumero(c);
  TBinaryFormatter* f = Ecrivain();
  const std::vector<uint32_t> numeros = {c, a};
  New<TCommandeSuppressionArticles>(b->BlocFiches(), numeros)->EcrireCommande(f->CommeIFormatter());
  std::vector<uint8_t> attendu;
  Texte(attendu, "FICHES");
  Entier(attendu, 2);
  Entier(attendu, ic);
  Entier(attendu, ia);
  EXPECT_EQ(Octets(f), attendu);
  EXPECT_EQ(TCommandeSuppressionArticles::MetaInfoAlias()->GetNom(), u"SB");

  // Read back: the numbers of the idents that still have an article.
  b.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{c});
  RefPtr<TCommandeSuppressionArticles> lu = New<TCommandeSuppressionArticles>();
  lu->LireCommande(Lecteur(Octets(f))->CommeIFormatter());
  EXPECT_EQ(lu->Numeros, std::vector<uint32_t>{a});
  // All vanished: an empty batch, applied without fault.
  b.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{a});
  RefPtr<TCommandeSuppressionArticles> vide = New<TCommandeSuppressionArticles>();
  vide->LireCommande(Lecteur(Octets(f))->CommeIFormatter());
  EXPECT_TRUE(vide->Numeros.empty());
  EXPECT_EQ(vide->Appliquer(b->BlocFiches()), nullptr);

  // A number without article is not written.
  RefPtr<TCommandeSuppressionArticles> absent = New<TCommandeSuppressionArticles>(b->BlocFiches(), std::vector<uint32_t>{a});
  EXPECT_THROW(absent->EcrireCommande(Ecrivain()->CommeIFormatter()), EExceptionArticleInexistant);
}

TEST_F(CommandesArticlesTest, LeRefusDUnSBSelonLeNombreDArticles) {
  const uint32_t a = CreerFiche(b.Base->Fiches, u"A");
  struct Cas {
    std::vector<uint32_t> Numeros;
    const char16_t* Message;
  };
  // Number 77 has no article: the table refuses the batch (code 3).
  const Cas cas[] = {
      {{77}, u"Impossible de supprimer un article (FICHES) - Erreur = 3"},
      {{a, 77}, u"Impossible de supprimer des articles (FICHES) - Erreur = 3"},
  };
  for (const Cas& c : cas) {
    RefPtr<TCommandeSuppressionArticles> sb = New<TCommandeSuppressionArticles>(b->BlocFiches(), c.Numeros);
    RefPtr<IResultat> r = sb->Appliquer(b->BlocFiches());
    ASSERT_TRUE(r && r->EstErreur());
    EXPECT_EQ(r->GetMessage(), c.Message);
    EXPECT_TRUE(b.Base->Fiches->Existe(a));
  }
  RefPtr<TCommandeSuppressionArticles> sb = New<TCommandeSuppressionArticles>(b->BlocFiches(), std::vector<uint32_t>{a});
  EXPECT_EQ(sb->Appliquer(b->BlocFiches()), nullptr);
  EXPECT_FALSE(b.Base->Fiches->Existe(a));
}

// A command is laid out for the table it names (an article of "LIENS" is not
// one of "FICHES"): applied to another table, it is refused and changes nothing.
TEST_F(CommandesArticlesTest, UneCommandeAppliqueeAUneAutreTableQueLaSienneEstRefusee) {
  const uint32_t fiche = CreerFiche(b.Base->Fiches, u"Ada", 36);
  TypeLienEssai l{};
  l.Fiche = b.Base->Fiches->IdentDeNumero(fiche);
  l.Texte = u"un lien dont l'article n'a pas la forme d'une fiche";
  const uint32_t lien = b.Base->Liens->CreerArticle(l);
  // Each command as a client reads it: through its bytes.
  const auto relire = [&](TCommandeModificationArticle* ACommande, RefPtr<TCommandeModificationArticle> ALue) {
    TBinaryFormatter* f = Ecrivain();
    ACommande->EcrireCommande(f->CommeIFormatter());
    ALue->LireCommande(Lecteur(Octets(f))->CommeIFormatter());
    return ALue;
  };
  struct TCas {
    RefPtr<TCommandeModificationArticle> Commande;
    TNetXi* Autre;
    const char16_t* Message;
  };
  const TCas cas[] = {
      {relire(New<TCommandeModificationArticleElementaire>(b->BlocLiens(), 1, lien).get(),
              New<TCommandeModificationArticleElementaire>()),
       b->BlocFiches(), u"Commande d'article de la table LIENS refusée par la table FICHES"},
      {relire(New<TCommandeModificationArticleElementaire>(b->BlocFiches(), 1, fiche).get(),
              New<TCommandeModificationArticleElementaire>()),
       b->BlocLiens(), u"Commande d'article de la table FICHES refusée par la table LIENS"},
      {relire(New<TCommandeSuppressionArticles>(b->BlocLiens(), std::vector<uint32_t>{lien}).get(),
              New<TCommandeSuppressionArticles>()),
       b->BlocFiches(), u"Commande d'article de la table LIENS refusée par la table FICHES"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.Message)));
    RefPtr<IResultat> r = c.Commande->Appliquer(c.Autre);
    ASSERT_TRUE(r && r->EstErreur());
    EXPECT_EQ(r->GetMessage(), c.Message);
    EXPECT_EQ(b.Base->Fiches->GetNombre(), 1);
    EXPECT_EQ(b.Base->Liens->GetNombre(), 1);
    EXPECT_EQ(b.Base->Fiches->GetArticle(fiche).Nom, u"Ada");
    // Its own table takes it.
    EXPECT_EQ(c.Commande->Appliquer(c.Commande->Table()), nullptr);
  }
  EXPECT_EQ(b.Base->Liens->GetNombre(), 0);
}

TEST_F(CommandesArticlesTest, UneCibleQuiNEstPasUneTableEstRefuseeALaLecture) {
  TBinaryFormatter* f = Ecrivain();
  f->EcrireString(u"PARAMBASE");
  f->EcrireInteger(0);
  RefPtr<TCommandeSuppressionArticles> sb = New<TCommandeSuppressionArticles>();
  EXPECT_THROW(sb->LireCommande(Lecteur(Octets(f))->CommeIFormatter()), EInvalidCast);
}
