// The users list of the user-base screens over 10,000 users against a bare
// Qt table of the same rows, measured in the same run:
// - ours: the users' display table built from a real user base (the
//   console's user-base manager, enciphered fields and all), its content
//   bound to a selection list of 8 columns on a 1280 x 800 form, and the
//   list's first paint into its off-screen bitmap (goal: at most 200 ms);
// - the anchor, in its best ordinary form: the same 10,000 rows of 8 texts
//   (login, surname, first name, status, password mask, e-mail...) in a
//   vector, sorted on the login with std::stable_sort (the locale's
//   collation, case ignored, as ours sorts) through each login's collation
//   key made once (QCollatorSortKey, as ours makes its keys once: comparing
//   the texts themselves at each comparison costs the anchor about a quarter
//   more), shown by a QTableView over a table model reading that vector,
//   rendered into an image of the same size;
// - the reading and deciphering of the user base that our fill does for
//   every user (each user's record read, its login deciphered, its
//   identifiers looked up: the display table's own per-user reading), timed
//   apart: the anchor is given its texts ready, so the ratio compares our
//   fill and paint less that reading with the anchor (goal: at most 1.5x).
// The three are timed in the same alternating rounds (ours, then the
// reading and the anchor; the order turned every round); each figure is the
// median of its rounds.
// Runs on Qt's offscreen platform:   taskset -c 1 ./build/bench/bench_ListeUtilisateursBench
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QAbstractTableModel>
#include <QCollator>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "RapportRatios.h"
#include "database/InitialisationDatabase.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/Serialisation.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

namespace {

constexpr int kUtilisateurs = 10000, kLargeur = 1280, kHauteur = 800;
const std::vector<int32_t> kColonnes = {ColUtilisateurDesactive, ColUtilisateurIdentifiantConnexion,
                                        ColUtilisateurNom,       ColUtilisateurPrenom,
                                        ColUtilisateurStatut,    ColUtilisateurMotDePasse,
                                        ColUtilisateurEmail,     ColUtilisateurCivilite};
const std::vector<int32_t> kLargeurs = {25, 140, 160, 140, 40, 90, 260, 60};

String Numero(int n) {
  String s = IntToStr(n);
  return s.size() < 5 ? String(5 - s.size(), u'0') + s : s;
}

// The 10,000 users, a tenth of them base administrators, with an e-mail and a password.
void Remplir(TBaseXiUTI* ABase) {
  TXiUtilisateur* utilisateurs = ABase->Utilisateurs();
  for (int i = 0; i < kUtilisateurs; ++i) {
    TypeUtilisateur u = utilisateurs->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"u" + Numero((i * 7919) % kUtilisateurs));
    u.Nom = u"Nom" + Numero(i % 997);
    u.Prenom = u"Prénom" + Numero(i);
    u.Civilite = i % 2 ? u"M." : u"Mme";
    u.Email = ABase->ChiffrerChaineSensible(u"u" + Numero(i) + u"@exemple.fr");
    if (i % 10 == 0) u.FonctionsUtilisateur.Include(FU_AdminBasePotentiel);
    u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Initial-" + Numero(i)));
    utilisateurs->CreerArticle(u);
  }
}

// Ours: the table filled, the content bound, the first paint.
struct ListeBench {
  explicit ListeBench(RefPtr<IGestionBaseUtilisateurs> AAcces) : Acces(std::move(AAcces)) {
    Fiche = new forms::TForm(nullptr);
    Fiche->SetBounds(0, 0, kLargeur, kHauteur);
  }
  ~ListeBench() {
    Vider();
    delete Fiche;
  }
  void Vider() {
    if (Liste) {
      Liste->DetacherContenu();
      Liste->SetParent(nullptr);
      delete Liste;
      Liste = nullptr;
    }
    Contenu.reset();
  }
  void RemplirEtPeindre() {
    Vider();
    auto* table = new TTableAffUtilisateur(Acces, nullptr, ColUtilisateurIdentifiantConnexion);
    table->Configurer(false, 0, 0);
    Contenu = std::make_unique<TContenuAffUtilisateur>(table, Acces, nvtest::InformationApplicationUTI(), 0, nullptr);
    Liste = new TListeSelec(Fiche, nullptr);
    Liste->SetParent(Fiche);
    Liste->SetBounds(0, 0, kLargeur, kHauteur);
    Liste->DefinirLignesTitre({0});
    Liste->DefinirColonnes(kColonnes, kLargeurs);
    Liste->Initialiser(Contenu.get(), TypeOptionsListeSelec{});
    Liste->Grille()->PeindreGrille();
  }
  RefPtr<IGestionBaseUtilisateurs> Acces;
  forms::TForm* Fiche = nullptr;
  TListeSelec* Liste = nullptr;
  std::unique_ptr<TContenuAffUtilisateur> Contenu;
};

// A row of the anchor: its 8 texts, and its place in the base (the order the
// anchor is given its rows in).
struct Ligne {
  QString Textes[8];
  size_t Numero = 0;
};

// The anchor's model: the rows of a vector, read as the view asks.
class ModeleLignes : public QAbstractTableModel {
 public:
  std::vector<Ligne> Lignes;
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(Lignes.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 8; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Lignes[static_cast<size_t>(index.row())].Textes[index.column()];
  }
};

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  forms::TApplication app;
  RecenserSerialisation();
  RecenserDatabase();
  RecenserUserbase();
  InitialiserGrid();

  TGestionnaireInvocateursMultiples invocateurs(geiAbandonner);
  RefPtr<TGestionBaseUtilisateurs> gestion = New<TGestionBaseUtilisateurs>(
      nvtest::InformationApplicationUTI(),
      New<TInstanciateurBaseUTITSClient>(nullptr, nullptr, nullptr, nullptr, nullptr, nvtest::EchangeUTI(),
                                         kGenreBaseUTIConsole, nvtest::InformationApplicationUTI(),
                                         kOptionsBaseUTIConsole, nullptr, 1024),
      &invocateurs);
  gestion->CreerBase();
  gestion->GetNetBase()->SetGestionSecret(
      TGestionSecretChiffrementSymetrique::CreateNouveau(nvtest::EchangeUTI().get(), SCC_CertificatConfigure).get());
  Remplir(gestion->GetBase());
  RefPtr<IGestionBaseUtilisateurs> acces(static_cast<IGestionBaseUtilisateurs*>(gestion.get()));

  // The same texts for the anchor, read once from the base.
  std::vector<Ligne> lignes;
  {
    TTableAffUtilisateur table(acces, nullptr, ColUtilisateurIdentifiantConnexion);
    table.Configurer(false, 0, 0);
    for (uint32_t n : table.XiAff()->GetNumeros()) {
      const TypeAffUtilisateur c =
          table.DoCompleter(n, std::vector<int32_t>{ColUtilisateurNom, ColUtilisateurStatut, ColUtilisateurMotDePasse});
      Ligne l;
      for (size_t k = 0; k < kColonnes.size(); ++k)
        l.Textes[k] = QString::fromStdU16String(table.GetTexteChampStd(n, c, kColonnes[k]));
      l.Numero = c.NumeroUtilisateur;
      lignes.push_back(l);
    }
  }
  // The anchor's rows in the base's order (the sort is the anchor's work).
  std::sort(lignes.begin(), lignes.end(), [](const Ligne& a, const Ligne& b) { return a.Numero < b.Numero; });
  TBaseXiUTI* base = gestion->GetBase();
  // The reading timed apart visits the users in the order the fill reads
  // them (the base's), whatever order the display table keeps its rows in:
  // in another order the same reading waits on memory and costs twice as
  // much, which would move cost out of our side's figure.
  const std::vector<uint32_t> numerosUtilisateurs = base->Utilisateurs()->GetNumeros();
  auto lecture = [&] {
    TypeAffUtilisateur ligne;
    for (uint32_t n : numerosUtilisateurs) {
      ligne.NumeroUtilisateur = n;
      MAJUtilisateur(ligne, base->Utilisateurs(), base->IdSourcesIdentifiants());
    }
    benchmark::DoNotOptimize(ligne.LoginUtilisateur.data());
  };

  QImage image(kLargeur, kHauteur, QImage::Format_RGB32);
  QCollator collation;
  collation.setCaseSensitivity(Qt::CaseInsensitive);
  auto ancre = [&] {
    ModeleLignes modele;
    std::vector<QCollatorSortKey> cles;
    cles.reserve(lignes.size());
    for (const Ligne& l : lignes) cles.push_back(collation.sortKey(l.Textes[1]));
    std::vector<size_t> ordre(lignes.size());
    for (size_t i = 0; i < ordre.size(); ++i) ordre[i] = i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return cles[a].compare(cles[b]) < 0; });
    modele.Lignes.reserve(ordre.size());
    for (size_t i : ordre) modele.Lignes.push_back(lignes[i]);
    QTableView vue;
    vue.setAttribute(Qt::WA_DontShowOnScreen);
    vue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue.verticalHeader()->setDefaultSectionSize(20);
    vue.setModel(&modele);
    for (size_t k = 0; k < kColonnes.size(); ++k) vue.setColumnWidth(static_cast<int>(k), kLargeurs[k]);
    vue.resize(kLargeur, kHauteur);
    QPainter p(&image);
    vue.render(&p);
  };

  ListeBench liste(acces);
  liste.RemplirEtPeindre();
  lecture();
  ancre();
  std::printf("lignes de la liste : %d\n", liste.Liste->NbLignes());
  using Horloge = std::chrono::steady_clock;
  auto ms = [](Horloge::time_point debut) {
    return std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
  };
  std::vector<double> propre, lue, vueAncre;
  const int tours = 2 * nvbench::Blocs(6);
  auto tourPropre = [&] {
    const auto debut = Horloge::now();
    liste.RemplirEtPeindre();
    propre.push_back(ms(debut));
  };
  auto tourAncre = [&] {
    auto debut = Horloge::now();
    lecture();
    lue.push_back(ms(debut));
    debut = Horloge::now();
    ancre();
    vueAncre.push_back(ms(debut));
  };
  for (int t = 0; t < tours; ++t) {
    if (t % 2 == 0) {
      tourPropre();
      tourAncre();
    } else {
      tourAncre();
      tourPropre();
    }
  }
  const double p = nvbench::Mediane(propre), l = nvbench::Mediane(lue), v = nvbench::Mediane(vueAncre);
  std::printf("liste des utilisateurs, 10 000 utilisateurs : remplissage et première peinture %.2f ms (objectif "
              "<= 200 ms), dont la lecture et le déchiffrement de la base %.2f ms ; QTableView sur un vecteur trié "
              "par std::stable_sort %.2f ms ; ratio (nôtre - lecture) / ancre %.2f (objectif <= 1,5)\n",
              p, l, v, (p - l) / v);
  nvbench::ImprimerRatio("utilisateurs : 10 000, remplissage et premiere peinture hors lecture de la base / QTableView "
                         "sur un vecteur (std::stable_sort)",
                         p - l, v, "ms");
  nvbench::ImprimerRatio("utilisateurs : 10 000, remplissage et premiere peinture / objectif 200 ms", p, 200, "ms");
  nvbench::ImprimerRatio("utilisateurs : 10 000, lecture et dechiffrement de la base (a part) / QTableView sur un "
                         "vecteur",
                         l, v, "ms");
  liste.Vider();
  gestion->LibererBase();
  FinaliserGrid();
  return 0;
}
