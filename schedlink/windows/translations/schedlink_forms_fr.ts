<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>TransferWindows</name>
    <message>
        <source>%1 Not a valid QEL file...</source>
        <translation>%1 Fichier QEL non valide...</translation>
    </message>
    <message>
        <source>%1 is damaged: nothing was sent...</source>
        <translation>%1 est endommagé : rien n&apos;a été envoyé...</translation>
    </message>
    <message>
        <source>Connect information</source>
        <translation>Informations de connexion</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>MessageForm</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Nom du fichier :</translation>
    </message>
    <message>
        <source>File Size :</source>
        <translation>Taille du fichier :</translation>
    </message>
    <message>
        <source>Total :</source>
        <translation>Total :</translation>
    </message>
    <message>
        <source>Transfer rate:</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>KBytes/s</source>
        <translation>Ko/s</translation>
    </message>
    <message>
        <source>Time Elapsed:</source>
        <translation>Temps écoulé :</translation>
    </message>
    <message>
        <source>Time Left:</source>
        <translation>Temps restant :</translation>
    </message>
    <message>
        <source>File sent:</source>
        <translation>Fichier envoyé :</translation>
    </message>
    <message>
        <source>sent:</source>
        <translation>Envoyé :</translation>
    </message>
    <message>
        <source>File send progress</source>
        <translation>Progression de l'envoi</translation>
    </message>
    <message>
        <source>File received:</source>
        <translation>Fichier reçu :</translation>
    </message>
    <message>
        <source>received:</source>
        <translation>Reçu :</translation>
    </message>
    <message>
        <source>File receive progress</source>
        <translation>Progression de la réception</translation>
    </message>
    <message>
        <source>Estimsting...</source>
        <translation>Estimation...</translation>
    </message>
    <message>
        <source> Waiting to connect... </source>
        <translation> Attente de la connexion... </translation>
    </message>
    <message>
        <source> Initializing modem... </source>
        <translation> Initialisation du modem... </translation>
    </message>
    <message>
        <source>Connected!!!</source>
        <translation>Connecté !</translation>
    </message>
    <message>
        <source> Waiting for Wakeup... </source>
        <translation> Attente du réveil de l'enseigne... </translation>
    </message>
    <message>
        <source>can not get responds from modem, please check modem connection...</source>
        <translation>le modem ne répond pas, vérifiez sa connexion...</translation>
    </message>
    <message>
        <source>Check remote file status...</source>
        <translation>Vérification des fichiers de l'enseigne...</translation>
    </message>
    <message>
        <source>Retriving file informations...</source>
        <translation>Lecture des informations des fichiers...</translation>
    </message>
    <message>
        <source>Check remote %1 ...</source>
        <translation>Vérification de %1 sur l'enseigne...</translation>
    </message>
    <message>
        <source> Dialing %1 ... </source>
        <translation> Numérotation du %1... </translation>
    </message>
    <message>
        <source>COM %1 Open error...</source>
        <translation>Erreur à l'ouverture du port COM %1...</translation>
    </message>
    <message>
        <source>The sign refused %1...</source>
        <translation>L&apos;enseigne a refusé %1...</translation>
    </message>
    <message>
        <source>%1 is not exist...</source>
        <translation>%1 n&apos;existe pas...</translation>
    </message>
    <message>
        <source>%1 is not a regular file...</source>
        <translation>%1 n&apos;est pas un fichier ordinaire...</translation>
    </message>
    <message>
        <source>%1 send failure!</source>
        <translation>Échec de l&apos;envoi de %1 !</translation>
    </message>
    <message>
        <source>%1 is empty: it was not sent...</source>
        <translation>%1 est vide : il n&apos;a pas été envoyé...</translation>
    </message>
    <message>
        <source>%1 could not be read whole: it was not sent...</source>
        <translation>%1 n&apos;a pas pu être lu en entier : il n&apos;a pas été envoyé...</translation>
    </message>
    <message>
        <source>%1 is too large, or its name too long, for the sign: it was not sent...</source>
        <translation>%1 est trop grand pour l&apos;enseigne, ou son nom trop long : il n&apos;a pas été envoyé...</translation>
    </message>
    <message>
        <source>%1 not sent: a file of this kind is not sent on its own...</source>
        <translation>%1 non envoyé : un fichier de ce type ne s&apos;envoie pas seul...</translation>
    </message>
    <message>
        <source>The message needs two different files of one name, and the sign can hold only one of them:</source>
        <translation>Le message a besoin de deux fichiers différents du même nom, et l&apos;enseigne ne peut en garder qu&apos;un :</translation>
    </message>
    <message>
        <source>Can not connect to Sign...</source>
        <translation>Impossible de se connecter à l&apos;enseigne...</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>AVERTISSEMENT</translation>
    </message>
    <message>
        <source>User Canceled...</source>
        <translation>Annulé par l&apos;utilisateur...</translation>
    </message>
    <message>
        <source>Wakeup error...</source>
        <translation>Erreur de réveil de l&apos;enseigne...</translation>
    </message>
    <message>
        <source>Transmition ERROR...</source>
        <translation>ERREUR de transmission...</translation>
    </message>
    <message>
        <source>The sign did not answer the request...</source>
        <translation>L&apos;enseigne n&apos;a pas répondu à la demande...</translation>
    </message>
    <message>
        <source>The sign refused the request...</source>
        <translation>L&apos;enseigne a refusé la demande...</translation>
    </message>
    <message>
        <source>Connect error during send packets...</source>
        <translation>Erreur de connexion pendant l&apos;envoi des paquets...</translation>
    </message>
    <message>
        <source>Send Packet error...</source>
        <translation>Erreur d&apos;envoi de paquet...</translation>
    </message>
    <message>
        <source>open port error</source>
        <translation>erreur à l&apos;ouverture du port</translation>
    </message>
    <message>
        <source>send too many packets...</source>
        <translation>trop de paquets envoyés...</translation>
    </message>
    <message>
        <source>Not a valid QEL file...</source>
        <translation>Fichier QEL non valide...</translation>
    </message>
    <message>
        <source>%1 Receive Error...</source>
        <translation>%1 Erreur de réception...</translation>
    </message>
</context>
<context>
    <name>SignDialogs</name>
    <message>
        <source>Start date</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Date de fin</translation>
    </message>
    <message>
        <source>S</source>
        <translation>D</translation>
    </message>
    <message>
        <source>M</source>
        <translation>L</translation>
    </message>
    <message>
        <source>T</source>
        <translation>M</translation>
    </message>
    <message>
        <source>W</source>
        <translation>M</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation>J</translation>
    </message>
    <message>
        <source>F</source>
        <translation>V</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturday</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Set Brightness</source>
        <translation>Réglage de la luminosité</translation>
    </message>
    <message>
        <source>Sign Brightness</source>
        <translation>Luminosité de l&apos;enseigne</translation>
    </message>
    <message>
        <source>Level :</source>
        <translation>Niveau :</translation>
    </message>
    <message>
        <source>Light Sensor Installed</source>
        <translation>Capteur de lumière installé</translation>
    </message>
    <message>
        <source>Software Brightness</source>
        <translation>Luminosité logicielle</translation>
    </message>
    <message>
        <source>Period 1</source>
        <translation>Période 1</translation>
    </message>
    <message>
        <source>Period 2</source>
        <translation>Période 2</translation>
    </message>
    <message>
        <source>Period 3</source>
        <translation>Période 3</translation>
    </message>
    <message>
        <source>Period 4</source>
        <translation>Période 4</translation>
    </message>
    <message>
        <source>Starts on :</source>
        <translation>Début le :</translation>
    </message>
    <message>
        <source>Ends on :</source>
        <translation>Fin le :</translation>
    </message>
    <message>
        <source>Default Level :</source>
        <translation>Niveau par défaut :</translation>
    </message>
    <message>
        <source>Brightness Schedule</source>
        <translation>Programme de luminosité</translation>
    </message>
    <message>
        <source>Auto Brightness</source>
        <translation>Luminosité automatique</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Actif</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Heure de début</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Heure de fin</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Écrire</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Send Now</source>
        <translation>Envoyer maintenant</translation>
    </message>
    <message>
        <source>Change Position</source>
        <translation>Changer la position</translation>
    </message>
    <message>
        <source>X Position</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>Y Position :</source>
        <translation>Position Y :</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>TAILLE</translation>
    </message>
    <message>
        <source>WIDTH</source>
        <translation>LARGEUR</translation>
    </message>
    <message>
        <source>HEIGHT</source>
        <translation>HAUTEUR</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continu</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Quotidien</translation>
    </message>
    <message>
        <source>Proceed</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Sign Access Passwords setup</source>
        <translation>Mots de passe d&apos;accès à l&apos;enseigne</translation>
    </message>
    <message>
        <source>Old Full Access Password :</source>
        <translation>Ancien mot de passe d&apos;accès complet :</translation>
    </message>
    <message>
        <source>New Full Access Password :</source>
        <translation>Nouveau mot de passe d&apos;accès complet :</translation>
    </message>
    <message>
        <source>Confirm Full Access Password :</source>
        <translation>Confirmer le mot de passe d&apos;accès complet :</translation>
    </message>
    <message>
        <source>New Limited Access Password :</source>
        <translation>Nouveau mot de passe d&apos;accès limité :</translation>
    </message>
    <message>
        <source>Confirm Limited Access Password :</source>
        <translation>Confirmer le mot de passe d&apos;accès limité :</translation>
    </message>
    <message>
        <source>SIGN VIEWER</source>
        <translation>VISIONNEUSE DE L&apos;ENSEIGNE</translation>
    </message>
    <message>
        <source>PLAY INFORMATION</source>
        <translation>INFORMATIONS DE LECTURE</translation>
    </message>
    <message>
        <source>Play file:</source>
        <translation>Fichier joué :</translation>
    </message>
    <message>
        <source>Play time:</source>
        <translation>Heure de lecture :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Sign Infomation</source>
        <translation>Informations sur l&apos;enseigne</translation>
    </message>
    <message>
        <source>Remote File Manager</source>
        <translation>Gestionnaire des fichiers de l&apos;enseigne</translation>
    </message>
    <message>
        <source>Sign</source>
        <translation>Enseigne</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Remote Schedule Manager</source>
        <translation>Gestionnaire du programme de l&apos;enseigne</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>&amp;Enregistrer sous</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Preview All</source>
        <translation>Aperçu de tout</translation>
    </message>
    <message>
        <source>Select disk</source>
        <translation>Choisir un disque</translation>
    </message>
    <message>
        <source>Set Soft ID </source>
        <translation>Définir l&apos;ID logiciel </translation>
    </message>
    <message>
        <source>SET ID</source>
        <translation>DÉFINIR L&apos;ID</translation>
    </message>
    <message>
        <source>New ID</source>
        <translation>Nouvel ID</translation>
    </message>
    <message>
        <source>Set Sign Time and Date</source>
        <translation>Date et heure de l&apos;enseigne</translation>
    </message>
    <message>
        <source>Local Time:</source>
        <translation>Heure locale :</translation>
    </message>
    <message>
        <source>UTC Time:</source>
        <translation>Heure UTC :</translation>
    </message>
    <message>
        <source>Sign Time:</source>
        <translation>Heure de l&apos;enseigne :</translation>
    </message>
    <message>
        <source>Sign Time Zone:</source>
        <translation>Fuseau horaire de l&apos;enseigne :</translation>
    </message>
    <message>
        <source>Date &amp;&amp; Time</source>
        <translation>Date &amp;&amp; heure</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>Fuseau horaire</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Régler l&apos;heure</translation>
    </message>
    <message>
        <source>Set Date</source>
        <translation>Régler la date</translation>
    </message>
    <message>
        <source>Set Time Zone</source>
        <translation>Régler le fuseau horaire</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Sign Info</source>
        <translation>État de l&apos;enseigne</translation>
    </message>
    <message>
        <source>Connection Properties</source>
        <translation>Propriétés de la connexion</translation>
    </message>
    <message>
        <source>Use TEL Modem</source>
        <translation>Modem téléphonique</translation>
    </message>
    <message>
        <source>Use LAN</source>
        <translation>Réseau local</translation>
    </message>
    <message>
        <source>Local Controler</source>
        <translation>Contrôleur local</translation>
    </message>
    <message>
        <source>Direct Connection</source>
        <translation>Connexion directe</translation>
    </message>
    <message>
        <source>Com port:</source>
        <translation>Port COM :</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>Débit (bauds) :</translation>
    </message>
    <message>
        <source>TEL:</source>
        <translation>TÉL. :</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>User Access key</source>
        <translation>Clé d&apos;accès utilisateur</translation>
    </message>
    <message>
        <source>UpIoad schedule to FTP</source>
        <translation>Envoi du programme par FTP</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>FTP Server :</source>
        <translation>Serveur FTP :</translation>
    </message>
    <message>
        <source>Login Name :</source>
        <translation>Identifiant :</translation>
    </message>
    <message>
        <source>Login Password :</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Data Directory :</source>
        <translation>Dossier des données :</translation>
    </message>
    <message>
        <source>Current File :</source>
        <translation>Fichier en cours :</translation>
    </message>
    <message>
        <source>Total Uploaded:</source>
        <translation>Total envoyé :</translation>
    </message>
    <message>
        <source>File Uploaded:</source>
        <translation>Fichier envoyé :</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Wrong Password</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>%1 delete Error...</source>
        <translation>Erreur à la suppression de %1...</translation>
    </message>
    <message>
        <source>%1 is deleted...</source>
        <translation>%1 est supprimé...</translation>
    </message>
    <message>
        <source>%1 does not exist...</source>
        <translation>%1 n&apos;existe pas...</translation>
    </message>
    <message>
        <source>%1 cannot be started.</source>
        <translation>%1 ne peut pas être lancé.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; n&apos;est pas un nombre entier valide</translation>
    </message>
    <message>
        <source>Wrong version!!  need signplayer V%1 and above...</source>
        <translation>Mauvaise version !! Il faut signplayer V%1 ou plus récent...</translation>
    </message>
    <message>
        <source>ID must greater then 256 ...</source>
        <translation>L&apos;ID doit être au moins 256...</translation>
    </message>
    <message>
        <source>ID must less then 65535 ...</source>
        <translation>L&apos;ID doit être au plus 65535...</translation>
    </message>
    <message>
        <source>Ftp Transfer Error:</source>
        <translation>Erreur de transfert FTP :</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel?</source>
        <translation>Voulez-vous vraiment annuler ?</translation>
    </message>
    <message>
        <source>Kernel version: </source>
        <translation>Version du noyau : </translation>
    </message>
    <message>
        <source>Signplayer version: </source>
        <translation>Version de signplayer : </translation>
    </message>
    <message>
        <source>HardID: </source>
        <translation>ID matériel : </translation>
    </message>
    <message>
        <source>SoftID: </source>
        <translation>ID logiciel : </translation>
    </message>
    <message>
        <source>Data BaudRate: </source>
        <translation>Débit des données : </translation>
    </message>
    <message>
        <source>Sign Size (W x H): %1 x %2</source>
        <translation>Taille de l&apos;enseigne (L x H) : %1 x %2</translation>
    </message>
    <message>
        <source>Color Count: </source>
        <translation>Nombre de couleurs : </translation>
    </message>
    <message>
        <source>Brightness Sensor(Average): </source>
        <translation>Capteur de luminosité (moyenne) : </translation>
    </message>
    <message>
        <source>Temperature Sensor: %1 deg.F (%2 deg.C)</source>
        <translation>Capteur de température : %1 °F (%2 °C)</translation>
    </message>
    <message>
        <source>Onboard Temperature: %1 deg.C</source>
        <translation>Température de la carte : %1 °C</translation>
    </message>
    <message>
        <source>Onboard Temperature: unknown</source>
        <translation>Température de la carte : inconnue</translation>
    </message>
    <message>
        <source>Temperature Offset: %1 deg.F</source>
        <translation>Correction de température : %1 °F</translation>
    </message>
    <message>
        <source>FPGA info: </source>
        <translation>Infos FPGA : </translation>
    </message>
    <message>
        <source>Brightness Adjust Type: [Manual] </source>
        <translation>Réglage de la luminosité : [Manuel] </translation>
    </message>
    <message>
        <source>Brightness Adjust Type: [Schedule] </source>
        <translation>Réglage de la luminosité : [Programme] </translation>
    </message>
    <message>
        <source>Brightness Adjust Type: [Auto] </source>
        <translation>Réglage de la luminosité : [Auto] </translation>
    </message>
    <message>
        <source>Brightness Level: </source>
        <translation>Niveau de luminosité : </translation>
    </message>
    <message>
        <source>Board IP: </source>
        <translation>IP de la carte : </translation>
    </message>
    <message>
        <source>Board Netmask: </source>
        <translation>Masque réseau de la carte : </translation>
    </message>
    <message>
        <source>Board Gateway: </source>
        <translation>Passerelle de la carte : </translation>
    </message>
    <message>
        <source>Board MAC address: </source>
        <translation>Adresse MAC de la carte : </translation>
    </message>
    <message>
        <source>MemTotal: </source>
        <translation>Mémoire totale : </translation>
    </message>
    <message>
        <source>MemFree : </source>
        <translation>Mémoire libre : </translation>
    </message>
    <message>
        <source>DiskTotal: </source>
        <translation>Disque total : </translation>
    </message>
    <message>
        <source>DiskFree : </source>
        <translation>Disque libre : </translation>
    </message>
    <message>
        <source>Current Play File: </source>
        <translation>Fichier en cours : </translation>
    </message>
    <message>
        <source>On/Off Status: </source>
        <translation>État marche/arrêt : </translation>
    </message>
    <message>
        <source>EEPROM CRC32 Check:  </source>
        <translation>Contrôle CRC32 de l&apos;EEPROM :  </translation>
    </message>
    <message>
        <source>SD CARD Check:  </source>
        <translation>Contrôle de la carte SD :  </translation>
    </message>
    <message>
        <source>Date: </source>
        <translation>Date : </translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>Heure : </translation>
    </message>
    <message>
        <source>SignType: </source>
        <translation>Type d&apos;enseigne : </translation>
    </message>
    <message>
        <source> KB</source>
        <translation> Ko</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>MARCHE</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ARRÊT</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Dimer Reading</source>
        <translation>Lecture du capteur</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>SIGN VIEWER %1</source>
        <translation>VISIONNEUSE DE L&apos;ENSEIGNE %1</translation>
    </message>
    <message>
        <source>%1  write error...</source>
        <translation>%1 : erreur d&apos;écriture...</translation>
    </message>
    <message>
        <source>en_US</source>
        <comment>the language of the dates</comment>
        <translation>fr_FR</translation>
    </message>
    <message>
        <source>Read file list error...</source>
        <translation>Erreur de lecture de la liste des fichiers...</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>%1.%2.%3</source>
        <comment>a date of the schedule table: month, day, year</comment>
        <translation>%2.%1.%3</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 existe déjà. Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>SIGN VIEWER - link lost</source>
        <translation>VISIONNEUSE DE L&apos;ENSEIGNE - liaison perdue</translation>
    </message>
    <message>
        <source>PLAY INFORMATION - link lost</source>
        <translation>INFORMATIONS DE LECTURE - liaison perdue</translation>
    </message>
    <message>
        <source>PLAY INFORMATION - no answer</source>
        <translation>INFORMATIONS DE LECTURE - pas de réponse</translation>
    </message>
    <message>
        <source>%1 - closes when the transfer has ended</source>
        <translation>%1 - se fermera à la fin du transfert</translation>
    </message>
    <message>
        <source>%1 - closes when the sign has answered</source>
        <translation>%1 - se fermera quand l&apos;enseigne aura répondu</translation>
    </message>
    <message>
        <source>Remote File Manager - list not read</source>
        <translation>Gestionnaire des fichiers de l&apos;enseigne - liste non lue</translation>
    </message>
    <message>
        <source>Remote File Manager - link lost</source>
        <translation>Gestionnaire des fichiers de l&apos;enseigne - liaison perdue</translation>
    </message>
    <message>
        <source>Remote Schedule Manager - schedule not read</source>
        <translation>Gestionnaire du programme de l&apos;enseigne - programme non lu</translation>
    </message>
    <message>
        <source>Read schedule list error...</source>
        <translation>Erreur de lecture de la liste des programmations...</translation>
    </message>
    <message>
        <source>The sign sent no information!!</source>
        <translation>L&apos;enseigne n&apos;a envoyé aucune information !!</translation>
    </message>
    <message>
        <source>No schedule was read from the sign: there is nothing to save.</source>
        <translation>Aucun programme n&apos;a été lu de l&apos;enseigne : il n&apos;y a rien à enregistrer.</translation>
    </message>
    <message>
        <source>The sign&apos;s schedule is empty: there is nothing to save.</source>
        <translation>Le programme de l&apos;enseigne est vide : il n&apos;y a rien à enregistrer.</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>%1 is the open document&apos;s own file: Save writes it.</source>
        <translation>%1 est le fichier du document ouvert : c&apos;est Enregistrer qui l&apos;écrit.</translation>
    </message>
    <message>
        <source>Cannot write %1: not a file</source>
        <translation>Impossible d&apos;écrire %1 : ce n&apos;est pas un fichier</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>The file was not written: it needs these files, found nowhere:%1</source>
        <translation>Le fichier n&apos;a pas été écrit : il lui faut ces fichiers, introuvables :%1</translation>
    </message>
    <message>
        <source>The file was not written: it needs these files, which have one name:%1</source>
        <translation>Le fichier n&apos;a pas été écrit : il lui faut ces fichiers, qui portent un même nom :%1</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Impossible d&apos;ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Impossible d&apos;écrire %1</translation>
    </message>
    <message>
        <source>Cannot create a temporary file for %1</source>
        <translation>Impossible de créer un fichier temporaire pour %1</translation>
    </message>
        <message>
            <source>Refused to write %1: it is not in the program&apos;s own folders</source>
            <translation>Écriture de %1 refusée : ce fichier n&apos;est pas dans les dossiers du programme</translation>
        </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
</context>
</TS>
