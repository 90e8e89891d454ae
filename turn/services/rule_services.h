#pragma once
// Installs every rules folder's services into the game state's hooks, as the
// game does at start-up; the headless tool and the tests call it. It lives
// below the game and the tool, so that neither links the other.
void InstallGameRuleServices();
