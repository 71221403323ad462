// The small typed tables: the article-table viewer, the options editor, the
// servers that answered on the network, and the e-mail profiles.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "selection/contents/InstancesTablesTypees.h"

namespace {

// The order of the fields sets the order of the viewer's columns, after the article number: Nom is
// column 1 and Age column 2.
struct TypeArticleInspecte {
  NV_FIELDS(TypeArticleInspecte,
    (Nom, String),
    (Age, int32_t))
};

// The storage is zeroed first, so the bytes beyond the IPv4 fields are equal between two addresses
// until a test changes them. The port is given in host order and stored in network order.
TypeAdresseWinsock AdresseIpv4(const char* texte, uint16_t port) {
  TypeAdresseWinsock a{};
  auto& in = reinterpret_cast<sockaddr_in&>(a);
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  inet_pton(AF_INET, texte, &in.sin_addr);
  return a;
}

// Builds an answer in which only the address, the base and the local flag vary, so differences
// between rows come from those.
TypeAffichageServeurUDP Reponse(const TypeAdresseWinsock& adresse, const char16_t* base, bool locale = false) {
  TypeAffichageServeurUDP r;
  r.Adresse = adresse;
  r.PortTCP = 21200;
  r.AdresseLocale = locale;
  r.Hote = u"hote";
  r.NomBase = base;
  r.StrVersion = u"1.2";
  return r;
}

}  // namespace

TEST(InstancesTablesTypees, TheViewerListsEveryArticleAndSortsNumbersAsValues) {
  auto* inspectee = NewObject<TXi<TypeArticleInspecte>>();
  inspectee->Ajouter(TypeArticleInspecte{u"Zoé", 9});
  inspectee->Ajouter(TypeArticleInspecte{u"Adam", 10});
  const uint32_t trois = inspectee->Ajouter(TypeArticleInspecte{u"Marc", 100});
  // The viewer is built on a reference to the inspected table, and is freed before it at the end.
  auto* table = NewObject<TTableAffDebug>(*inspectee);
  // The article number first, then the fields, each with its kind.
  EXPECT_EQ(table->NomsColonnes(), (std::vector<String>{u"_Numero", u"Nom", u"Age"}));
  EXPECT_EQ(table->GenresColonnes(), (std::vector<String>{u"tkInteger", u"tkUString", u"tkInteger"}));
  EXPECT_EQ(table->HintsColonnes()[1], u"Nom est de type tkUString");
  EXPECT_EQ(table->ColonneDuNom(u"Age"), 2);
  EXPECT_EQ(table->ColonneDuNom(u"Inconnu"), -1);
  ASSERT_EQ(table->GetNombre(), 3);
  TypeAffDebug sonde;
  // The probe needs only the article number, the key of this index. The search returns the
  // viewer's own row number, which is a different numbering from that of the inspected table and
  // is the one LireLigne expects.
  sonde.FNumeroDebug = trois;
  const std::vector<uint32_t> trouves = table->IndexNumero()->GetNumeros(&sonde, 0);
  ASSERT_EQ(trouves.size(), 1u);
  TypeAffDebug ligne;
  ASSERT_TRUE(table->LireLigne(trouves[0], ligne));
  EXPECT_EQ(ligne.ValeurChamps, (std::vector<String>{IntToStr(trois), u"Marc", u"100"}));
  // Column Age by value (9 < 10 < 100, where texts would give 10 < 100 < 9), then the number alone.
  TypeAffDebug a, b, c;
  // These rows are made by hand and never added; ComparerLignes works on the rows it is given and
  // the current sort column.
  a.FNumeroDebug = 1;
  a.ValeurChamps = {u"1", u"Zoé", u"9"};
  b.FNumeroDebug = 2;
  b.ValeurChamps = {u"2", u"Adam", u"10"};
  c.FNumeroDebug = 3;
  c.ValeurChamps = {u"3", u"Marc", u"100"};
  table->SetColonneTri(2);
  EXPECT_LT(table->ComparerLignes(a, b), 0);
  EXPECT_LT(table->ComparerLignes(b, c), 0);
  // Names ignore letter case; equal ones fall back to the number.
  table->SetColonneTri(1);
  EXPECT_GT(table->ComparerLignes(a, b), 0);
  // Now equal to "Zoé" once case is ignored, accented letter included, so numbers 1 and 2 decide.
  // The reversed call checks that the sign turns with the arguments.
  b.ValeurChamps[1] = u"zoÉ";
  EXPECT_LT(table->ComparerLignes(a, b), 0);
  EXPECT_GT(table->ComparerLignes(b, a), 0);
  // With -1 no column is compared and the article number decides alone.
  table->SetColonneTri(-1);
  EXPECT_LT(table->ComparerLignes(a, b), 0);
  EXPECT_EQ(table->ComparerLignes(a, a), 0);
  // A missing number reads False and an empty row.
  ligne.FNumeroDebug = 7;
  // The row was filled beforehand to show that a failed read clears it and leaves nothing from the
  // earlier one.
  EXPECT_FALSE(table->LireLigne(999, ligne));
  EXPECT_EQ(ligne.FNumeroDebug, 0u);
  EXPECT_TRUE(ligne.ValeurChamps.empty());
  table->Free();
  inspectee->Free();
}

TEST(InstancesTablesTypees, AnOptionsRowThatIsNotVisibleIsAbsentFromTheDisplayIndex) {
  auto* table = NewObject<TTableAffOptions>();
  TypeOption racine;
  // The root is marked visible too, so its absence from the index below comes from being the root
  // and not from the flag.
  racine.FRootCumul = true;
  racine.FVisible = true;
  const uint32_t nRacine = table->AjouterLigneOption(racine, 0);
  TypeOption groupe;
  groupe.FVisible = true;
  groupe.FEstDeploye = true;
  groupe.FInfos[colId] = u"Réseau";
  const uint32_t nGroupe = table->AjouterLigneOption(groupe, 0);
  // A copy of the group, deployed like it; only the visibility and the name differ.
  TypeOption masque = groupe;
  masque.FVisible = false;
  masque.FInfos[colId] = u"Caché";
  const uint32_t nMasque = table->AjouterLigneOption(masque, 0);
  std::vector<uint32_t> options;
  for (int i = 0; i < 3; ++i) {
    TypeOption o;
    o.FIdxWrapper = i;
    o.FInfos[colId] = u"opt" + IntToStr(i);
    o.FInfos[colVal] = IntToStr(i * 10);
    // Options 0 and 1 go under the visible group, option 2 under the hidden one.
    options.push_back(table->AjouterLigneOption(o, i < 2 ? nGroupe : nMasque));
  }
  // Brings the display index up to date with the rows just added before it is read.
  table->MajAffichage();
  const std::vector<uint32_t> visibles = table->IndexVisibles()->GetNumeros();
  auto montre = [&](uint32_t n) { return std::find(visibles.begin(), visibles.end(), n) != visibles.end(); };
  EXPECT_FALSE(montre(nRacine));  // the top row is never shown
  EXPECT_TRUE(montre(nGroupe));
  EXPECT_FALSE(montre(nMasque));  // exists, but not shown
  EXPECT_TRUE(table->GetContenu(nMasque).FInfos[colId] == u"Caché");
  EXPECT_TRUE(montre(options[0]));
  EXPECT_TRUE(montre(options[1]));
  EXPECT_TRUE(montre(options[2]));  // its group is deployed
  // Six rows were added, but the root and the two groups are not counted as options.
  EXPECT_EQ(table->NombreOptions(), 3);
  // Folding the group hides its options.
  bool imposee = false;
  std::vector<uint32_t> aSelectionner;
  ASSERT_TRUE(table->DeployerArticle(nGroupe, false, imposee, aSelectionner));
  // The earlier vector is a snapshot, so the index must be read again. Folding has already updated
  // it, without a call to MajAffichage.
  const std::vector<uint32_t> apres = table->IndexVisibles()->GetNumeros();
  EXPECT_EQ(std::count(apres.begin(), apres.end(), options[0]), 0);
  EXPECT_EQ(std::count(apres.begin(), apres.end(), nGroupe), 1);
  // One folded group is enough for this to be false.
  EXPECT_FALSE(table->EstToutDeploye());
  ASSERT_TRUE(table->ToutDeployer(true, imposee, aSelectionner));
  EXPECT_TRUE(table->EstToutDeploye());
  TypeInfoCumul infos;
  // A group is a grouping row, an option is not.
  EXPECT_TRUE(table->GetInfosCumul(nGroupe, infos));
  EXPECT_FALSE(table->GetInfosCumul(options[0], infos));
  // Missing numbers: Lire answers False and an empty row, GetContenu raises.
  TypeOption lue;
  lue.FIdxWrapper = 5;
  // The index 5 set beforehand must return to 0, which shows that the row was reset.
  EXPECT_FALSE(table->Lire(4242, lue));
  EXPECT_EQ(lue.FIdxWrapper, 0);
  EXPECT_THROW(table->GetContenu(4242), EExceptionArticleInexistant);
  table->Free();
}

TEST(InstancesTablesTypees, ASecondAnswerReplacesTheRowAndPushesItsExpiry) {
  int64_t maintenant = 1'000'000;
  // The clock is a lambda that refers to the local variable, so changing the variable moves the
  // table's time without waiting. The variable must outlive the table.
  auto* table = NewObject<TXiServeurSignaleUDP>([&] { return maintenant; });
  const TypeAdresseWinsock a = AdresseIpv4("192.0.2.10", 40000);
  const uint32_t n = table->SignalerReponse(Reponse(a, u"base1"));
  // An answer is kept for 7,000 ticks: 1,000,000 + 7,000.
  EXPECT_EQ(table->ArticleSiExiste(n)->TickcountMax, 1'007'000);
  maintenant += 5000;
  // The same sender, its storage's padding bytes differing: one row still.
  TypeAdresseWinsock memeAdresse = a;
  // Byte 100 lies well past the IPv4 structure, and sin_zero is its padding. Comparing the raw
  // bytes would see two senders here.
  reinterpret_cast<unsigned char*>(&memeAdresse)[100] = 0x5A;
  reinterpret_cast<sockaddr_in&>(memeAdresse).sin_zero[3] = 7;
  EXPECT_EQ(table->SignalerReponse(Reponse(memeAdresse, u"base1-renommée")), n);
  EXPECT_EQ(table->GetNombre(), 1);
  EXPECT_EQ(table->ArticleSiExiste(n)->NomBase, u"base1-renommée");
  // Counted from the second answer: 1,005,000 + 7,000.
  EXPECT_EQ(table->ArticleSiExiste(n)->TickcountMax, 1'012'000);
  // Another port of the same address is another sender.
  const uint32_t autre = table->SignalerReponse(Reponse(AdresseIpv4("192.0.2.10", 40001), u"base2"));
  EXPECT_NE(autre, n);
  EXPECT_EQ(table->NumeroDAdresse(a), n);
  // A silent sender disappears at the next refresh, the others stay.
  maintenant = 1'008'000;
  table->SignalerReponse(Reponse(AdresseIpv4("198.51.100.1", 5), u"base3"));
  maintenant = 1'013'000;
  // At 1,013,000 base1 and base2, both due at 1,012,000, have expired. The third answer came at
  // 1,008,000 and lasts until 1,015,000, so it goes at the next refresh, at 1,016,000.
  EXPECT_EQ(table->SupprimerExpires(), 2);
  EXPECT_EQ(table->GetNombre(), 1);
  // 0 means that no row has this address.
  EXPECT_EQ(table->NumeroDAdresse(a), 0u);
  maintenant = 1'016'000;
  EXPECT_EQ(table->SupprimerExpires(), 1);
  EXPECT_EQ(table->GetNombre(), 0);
  // Reading a missing number answers False and an empty row.
  TypeAffichageServeurUDP lue;
  lue.NomBase = u"reste";
  EXPECT_FALSE(table->Lire(n, lue));
  EXPECT_TRUE(lue.NomBase.empty());
  table->Free();
}

TEST(InstancesTablesTypees, ManyExpiredAnswersAreAllDeletedAtOneRefresh) {
  int64_t maintenant = 0;
  auto* table = NewObject<TXiServeurSignaleUDP>([&] { return maintenant; });
  for (int i = 0; i < 200; ++i) {
    char texte[32];
    // The division gives 0 throughout the loop and the last byte runs from 1 to 200, so the 200
    // senders are distinct and none replaces another's row.
    std::snprintf(texte, sizeof texte, "10.0.%d.%d", i / 250, i % 250 + 1);
    maintenant = i % 2 == 0 ? 0 : 10'000;  // the even ones answered long ago
    table->SignalerReponse(Reponse(AdresseIpv4(texte, 9), u"b"));
  }
  maintenant = 10'000;
  // Even answers expire at 7,000 and odd ones at 17,000, so at 10,000 exactly half go in a single
  // call.
  EXPECT_EQ(table->SupprimerExpires(), 100);
  EXPECT_EQ(table->GetNombre(), 100);
  table->Free();
}

TEST(InstancesTablesTypees, AnswersAreListedLocalFirstThenByAddressThenByBaseAndSaySoUnverified) {
  // The clock stands still, so no answer can expire during the test.
  auto* table = NewObject<TXiServeurSignaleUDP>([] { return int64_t{0}; });
  const uint32_t loin = table->SignalerReponse(Reponse(AdresseIpv4("203.0.113.5", 1), u"a"));
  const uint32_t proche = table->SignalerReponse(Reponse(AdresseIpv4("192.0.2.1", 1), u"z"));
  const uint32_t local = table->SignalerReponse(Reponse(AdresseIpv4("127.0.0.1", 1), u"m", true));
  // The answers were added in the reverse of this order, so it cannot come from insertion. The
  // nearer address comes first although its base is "z" and the other's is "a": the address
  // outranks the base.
  EXPECT_EQ(table->NumerosAffichage(), (std::vector<uint32_t>{local, proche, loin}));
  const TypeAffichageServeurUDP& l = *table->ArticleSiExiste(local);
  // The wording is expected even on the answer flagged as local.
  EXPECT_NE(TexteOrigineServeurUDP(l).find(u"non vérifiée"), String::npos);
  EXPECT_NE(TexteOrigineServeurUDP(*table->ArticleSiExiste(loin)).find(u"non vérifiée"), String::npos);
  // IPv6 addresses compare by address and port too.
  TypeAdresseWinsock v6a{}, v6b{};
  auto& a6 = reinterpret_cast<sockaddr_in6&>(v6a);
  a6.sin6_family = AF_INET6;
  a6.sin6_port = htons(80);
  inet_pton(AF_INET6, "2001:db8::1", &a6.sin6_addr);
  v6b = v6a;
  reinterpret_cast<sockaddr_in6&>(v6b).sin6_flowinfo = 99;
  // The flow information differs but is not part of a sender's identity. The port is: 80 sorts
  // before 81.
  EXPECT_EQ(ComparerAdressesServeurUDP(v6a, v6b), 0);
  reinterpret_cast<sockaddr_in6&>(v6b).sin6_port = htons(81);
  EXPECT_LT(ComparerAdressesServeurUDP(v6a, v6b), 0);
  // The ports are equal here, so the difference comes from the address and its family.
  EXPECT_NE(ComparerAdressesServeurUDP(v6a, AdresseIpv4("192.0.2.1", 80)), 0);
  table->Free();
}

TEST(InstancesTablesTypees, ProfilesAreListedByNameAndNoColumnShowsCredentials) {
  auto* table = NewObject<TAffichageProfilMessagerie>();
  TypeAffProfilMessagerie p;
  p.Profil.Identifiant = u"id-b";
  p.Profil.Nom = u"Bureau";
  p.Profil.ConfigSmtp.NomServeur = u"smtp.exemple.fr";
  p.Profil.ConfigSmtp.PortTcpServeur = 587;
  p.Profil.ConfigSmtp.AvecAuthentification = true;
  // Both credentials contain the word that the loop below looks for in the column texts.
  p.Profil.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"compte-secret");
  p.Profil.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"mot-de-passe-secret");
  p.Statut = SMP_Cree;
  const uint32_t nb = table->Ajouter(p);
  // The same variable is reused, so the second profile keeps the server, port and credentials of
  // the first. The row already added must not change with it, which the check on Bureau confirms.
  p.Profil.Identifiant = u"id-a";
  p.Profil.Nom = u"Atelier";
  p.Profil.ConfigSmtp.AvecAuthentification = false;
  const uint32_t na = table->Ajouter(p);
  ASSERT_NE(nb, 0u);
  ASSERT_NE(na, 0u);
  // The name index is unique: a second profile of one name is refused.
  EXPECT_EQ(table->Ajouter(p), 0u);
  ASSERT_EQ(table->NombreLignes(), 2);
  EXPECT_EQ(table->Ligne(0).Profil.Nom, u"Atelier");
  EXPECT_EQ(table->Ligne(1).Profil.Nom, u"Bureau");
  const TypeAffProfilMessagerie bureau = table->GetContenu(nb);
  EXPECT_EQ(bureau.Statut, SMP_Cree);
  // Starts at -1 so that a column number below the first is tried as well.
  for (int32_t col = -1; col < 6; ++col) {
    const String texte = TAffichageProfilMessagerie::TexteColonne(bureau, col);
    EXPECT_EQ(texte.find(u"secret"), String::npos) << col;
  }
  EXPECT_EQ(TAffichageProfilMessagerie::TexteColonne(bureau, cColonneProfilServeur), u"smtp.exemple.fr:587");
  EXPECT_EQ(TAffichageProfilMessagerie::TexteColonne(bureau, cColonneProfilAuthentification), u"Oui");
  TypeAffProfilMessagerie modifie = bureau;
  modifie.Statut = SMP_Modifie;
  // The name is unchanged, and the unique index does not count the row as a duplicate of itself.
  EXPECT_TRUE(table->Modifier(nb, modifie));
  EXPECT_EQ(table->GetContenu(nb).Statut, SMP_Modifie);
  // The sum is larger than either number in use, so it cannot name an existing row.
  EXPECT_THROW(table->GetContenu(nb + na + 10), EExceptionArticleInexistant);
  table->Free();
}
