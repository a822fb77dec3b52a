@echo off
echo demo

