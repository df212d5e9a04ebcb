<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>TransferWindows</name>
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
</context>
</TS>
