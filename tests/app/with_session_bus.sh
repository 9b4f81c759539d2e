#!/usr/bin/env bash
# Runs a command inside a private session bus of its own; exits 77 (skipped)
# when dbus-run-session is not installed.
command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
exec dbus-run-session -- "$@"
