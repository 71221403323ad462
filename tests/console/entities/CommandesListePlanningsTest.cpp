// The commands the list of publications offers for its selection: the
// action button's caption and visibility by the Windows service's state, the
// button hidden for a publication running on another workstation or for a
// selection of two rows, and the context menu's items by selection and
// service state.
#include <gtest/gtest.h>

#include "console/entities/CommandesListePlannings.h"

namespace {

TypeServeurSecondaire Publication(TypeEtatServeur AEtat, const String& APoste = u"") {
  TypeServeurSecondaire p{};
  p.NomPublie = u"SRV1 - SW";
  p.Etat = AEtat;
  p.ParametresPublication.NomMachineLocal = APoste;
  return p;
}

TEST(CommandesListePlannings, LeBoutonSuitLEtatDuService) {
  const TypeServeurSecondaire arretee = Publication(ES_Arrete, u"poste-cdi");
  const TypeServeurSecondaire ailleurs = Publication(ES_EnService, u"autre-poste");
  const TypeServeurSecondaire ici = Publication(ES_EnService, u"poste-cdi");
  const TypeServeurSecondaire arreteeAilleurs = Publication(ES_Arrete, u"autre-poste");
  struct Cas {
    const char* nom;
    int32_t lignes;
    bool serveurDonnees;
    const TypeServeurSecondaire* publication;
    bool installe;
    uint32_t etat;
    bool visible;
    const char16_t* caption;
    bool elevation;
  };
  for (const Cas& c : {
           Cas{"service arrêté", 1, false, &arretee, true, kServiceArrete, true, u"Démarrer", true},
           Cas{"service démarré", 1, false, &ici, true, kServiceDemarre, true, u"Administrer", false},
           Cas{"service absent", 1, false, &arretee, false, 0, true, u"Installer", true},
           Cas{"serveur de données", 1, true, nullptr, false, 0, true, u"Créer une nouvelle publication", false},
           Cas{"lancée sur un autre poste", 1, false, &ailleurs, false, 0, false, u"Installer", true},
           Cas{"arrêtée, dernier poste autre", 1, false, &arreteeAilleurs, false, 0, true, u"Installer", true},
           Cas{"deux lignes", 2, true, &ici, true, kServiceDemarre, false, u"", false},
           Cas{"rien", 0, false, nullptr, false, 0, false, u"", false},
       }) {
    SCOPED_TRACE(c.nom);
    TypeSelectionListePlannings s;
    s.NombreLignes = c.lignes;
    s.LigneServeurDonnees = c.serveurDonnees;
    s.ServeurDonneesExiste = c.serveurDonnees;
    s.Publication = c.publication;
    s.ServiceInstalle = c.installe;
    s.EtatService = c.etat;
    s.NomHote = u"poste-cdi";
    const TypeEtatBoutonInstaller b = EtatBoutonInstaller(s);
    EXPECT_EQ(b.Visible, c.visible);
    EXPECT_EQ(b.Caption, c.caption);
    EXPECT_EQ(b.Elevation, c.elevation);
  }
}

TEST(CommandesListePlannings, LeMenuSuitLaSelectionEtLeService) {
  const TypeServeurSecondaire arretee = Publication(ES_Arrete);
  const TypeServeurSecondaire lancee = Publication(ES_Lance);
  auto menu = [](const TypeServeurSecondaire* p, bool installe, uint32_t etat, int32_t lignes = 1,
                 bool serveurDonnees = false) {
    TypeSelectionListePlannings s;
    s.NombreLignes = lignes;
    s.LigneServeurDonnees = serveurDonnees;
    s.ServeurDonneesExiste = serveurDonnees;
    s.Publication = p;
    s.ServiceInstalle = installe;
    s.EtatService = etat;
    return EtatsMenuListePlannings(s, true);
  };
  // A stopped service: it can be started or removed, not stopped.
  TypeEtatsMenuListePlannings m = menu(&arretee, true, kServiceArrete);
  EXPECT_TRUE(m.Renommer.Visible && m.Renommer.Enabled);
  EXPECT_TRUE(m.SupprimerPublication.Enabled);
  EXPECT_FALSE(m.AdministrerPublication.Visible);
  EXPECT_TRUE(m.DemarrerService.Visible && m.DemarrerService.Enabled);
  EXPECT_FALSE(m.InstallerService.Visible);
  EXPECT_TRUE(m.ArreterService.Visible);
  EXPECT_FALSE(m.ArreterService.Enabled);
  EXPECT_TRUE(m.SupprimerService.Visible && m.SupprimerService.Enabled);
  EXPECT_FALSE(m.CreerPublication.Visible);
  EXPECT_TRUE(m.VoirGUID.Visible && m.VoirGUID.Enabled);

  // A running service: administered and stopped, not removed; a publication
  // in use is neither renamed nor deleted.
  m = menu(&lancee, true, kServiceDemarre);
  EXPECT_TRUE(m.AdministrerPublication.Visible && m.AdministrerPublication.Enabled);
  EXPECT_TRUE(m.ArreterService.Enabled);
  EXPECT_TRUE(m.SupprimerService.Visible);
  EXPECT_FALSE(m.SupprimerService.Enabled);
  EXPECT_FALSE(m.DemarrerService.Enabled);
  EXPECT_TRUE(m.Renommer.Visible);
  EXPECT_FALSE(m.Renommer.Enabled);
  EXPECT_FALSE(m.SupprimerPublication.Enabled);

  // No service: only its installation.
  m = menu(&arretee, false, 0);
  EXPECT_TRUE(m.InstallerService.Visible && m.InstallerService.Enabled);
  EXPECT_FALSE(m.DemarrerService.Visible || m.ArreterService.Visible || m.SupprimerService.Visible ||
               m.AdministrerPublication.Visible);

  // A data server alone: creation only.
  m = menu(nullptr, false, 0, 1, true);
  EXPECT_TRUE(m.CreerPublication.Visible && m.CreerPublication.Enabled);
  EXPECT_FALSE(m.Renommer.Visible || m.InstallerService.Visible || m.DemarrerService.Visible);

  // Two rows: "Voir le GUID" is there but disabled; with the data server's
  // row among them nothing of the publication can be renamed or started.
  m = menu(&arretee, true, kServiceArrete, 2, true);
  EXPECT_TRUE(m.VoirGUID.Visible);
  EXPECT_FALSE(m.VoirGUID.Enabled);
  EXPECT_FALSE(m.Renommer.Visible);
  EXPECT_FALSE(m.DemarrerService.Visible);

  // Nothing selected: nothing; the internal menu hidden: no "Voir le GUID".
  EXPECT_FALSE(menu(nullptr, false, 0, 0).VoirGUID.Visible);
  TypeSelectionListePlannings s;
  s.NombreLignes = 1;
  s.Publication = &arretee;
  EXPECT_FALSE(EtatsMenuListePlannings(s, false).VoirGUID.Visible);
}

}  // namespace
