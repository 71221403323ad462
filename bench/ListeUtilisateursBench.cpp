// The users list of the user-base screens over 10,000 users against a bare
// Qt table of the same rows, measured in the same run:
// - ours: the users' display table built from a real user base (the
//   console's user-base manager, enciphered fields and all), its content
//   bound to a selection list of 8 columns on a 1280 x 800 form, and the
//   list's first paint into its off-screen bitmap (goal: at most 200 ms);
// - the anchor: a QTableWidget given the same 10,000 rows of 8 texts (login,
//   surname, first name, status, password mask, e-mail...), sorted on the
//   login, rendered into an image of the same size (goal: ratio at most 1).
// Each figure is the median of rounds alternating both sides.
// Runs on Qt's offscreen platform:   taskset -c 1 ./build/bench/bench_ListeUtilisateursBench
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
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

void Imprimer(const char* quoi, const char* libelle, const char* ancre, const nvbench::TMesureAlternee& m,
              const char* objectif) {
  nvbench::ImprimerProfil(quoi, m);
  const double propre = m.Propre.Mediane() / 1000, a = m.Ancre.Mediane() / 1000;
  std::printf("%s : %.3f ms, %s %.3f ms, ratio %.2f (objectif %s)\n", quoi, propre, ancre, a, propre / a, objectif);
  nvbench::ImprimerRatio(libelle, propre, a, "ms");
}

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
  struct Ligne {
    QString Textes[8];
  };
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
      lignes.push_back(l);
    }
  }
  QImage image(kLargeur, kHauteur, QImage::Format_RGB32);
  std::unique_ptr<QTableWidget> vue;
  auto ancre = [&] {
    vue = std::make_unique<QTableWidget>(static_cast<int>(lignes.size()), static_cast<int>(kColonnes.size()));
    vue->setAttribute(Qt::WA_DontShowOnScreen);
    vue->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue->verticalHeader()->setDefaultSectionSize(20);
    for (size_t k = 0; k < kColonnes.size(); ++k) vue->setColumnWidth(static_cast<int>(k), kLargeurs[k]);
    for (int r = 0; r < static_cast<int>(lignes.size()); ++r)
      for (int k = 0; k < static_cast<int>(kColonnes.size()); ++k)
        vue->setItem(r, k, new QTableWidgetItem(lignes[static_cast<size_t>(r)].Textes[k]));
    vue->sortItems(1);
    vue->resize(kLargeur, kHauteur);
    QPainter p(&image);
    vue->render(&p);
  };

  ListeBench liste(acces);
  liste.RemplirEtPeindre();
  std::printf("lignes de la liste : %d\n", liste.Liste->NbLignes());
  const int blocs = nvbench::Blocs(6);
  const nvbench::TMesureAlternee m =
      nvbench::Alterner(blocs, 2, [&] { liste.RemplirEtPeindre(); }, 0, ancre, 0);
  Imprimer("liste des utilisateurs, 10 000 utilisateurs : remplissage et première peinture",
           "utilisateurs : 10 000, remplissage et première peinture", "QTableWidget", m,
           "<= 200 ms et ratio <= 1");
  liste.Vider();
  vue.reset();
  gestion->LibererBase();
  FinaliserGrid();
  return 0;
}
